// The handout's paper when --paper is not given.
#include "app/paper.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(PaperTest, TheLocalesPaperThenTheSystemsThenA4) {
  struct {
    PaperSources sources;
    const char* paper;
  } cases[] = {
      // The C library's size for the locale.
      {{"en_US.UTF-8", 279, 216, "a4\n"}, "letter"},
      {{"de_DE.UTF-8", 297, 210, "letter\n"}, "a4"},
      {{"xx_YY", 356, 216, ""}, "letter"},  // legal-wide
      // A locale the system lacks: its country.
      {{"en_CA.UTF-8@euro", {}, {}, ""}, "letter"},
      {{"es_MX", {}, {}, ""}, "letter"},
      {{"en_GB.UTF-8", {}, {}, "letter"}, "a4"},
      {{"english", {}, {}, "letter"}, "a4"},
      // C and POSIX say nothing of paper: /etc/papersize.
      {{"C.UTF-8", 297, 210, "# the system's\n\n  Letter  \n"}, "letter"},
      {{"POSIX", {}, {}, "a4"}, "a4"},
      {{"", {}, {}, "letter"}, "letter"},
      {{"C", {}, {}, "legal\nletter\n"}, "a4"},
      {{"", {}, {}, ""}, "a4"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChoosePaper(c.sources), c.paper) << c.sources.locale << " / "
                                               << c.sources.papersize;
}

}  // namespace
}  // namespace app
