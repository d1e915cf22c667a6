#include "app/paper.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "text/ascii.h"

namespace app {

namespace {

// Countries whose locales print on US Letter (the C library's own list).
constexpr const char* kLetterCountries[] = {"US", "CA", "MX", "PH", "PR",
                                            "CL", "CO", "CR", "GT", "NI",
                                            "PA", "SV", "VE", "DO"};

// The country of "language_COUNTRY.codeset@modifier" ("" without one).
std::string Country(const std::string& locale) {
  size_t under = locale.find('_');
  if (under == std::string::npos) return "";
  size_t end = locale.find_first_of(".@", under + 1);
  return locale.substr(under + 1, end == std::string::npos
                                      ? std::string::npos
                                      : end - under - 1);
}

}  // namespace

std::string ChoosePaper(const PaperSources& s) {
  const std::string& name = s.locale;
  const bool plain = name.empty() || name == "C" || name == "POSIX" ||
                     name.rfind("C.", 0) == 0;
  if (!plain) {
    // Letter is 216 mm wide (and 279 high); legal, as wide, prints on it.
    if (s.width_mm) return *s.width_mm == 216 ? "letter" : "a4";
    const std::string country = Country(name);
    for (const char* c : kLetterCountries)
      if (country == c) return "letter";
    return "a4";
  }
  // The first word that is no comment.
  std::istringstream lines(s.papersize);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    word = text::AsciiLower(word);
    if (word == "letter") return "letter";
    break;
  }
  return "a4";
}

PaperSources SystemPaperSources() {
  PaperSources s;
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      s.locale = value;
      break;
    }
  }
#ifdef _NL_PAPER_HEIGHT
  if (!s.locale.empty()) {
    if (locale_t loc = newlocale(LC_PAPER_MASK, s.locale.c_str(), locale_t(0))) {
      // The C library gives these two as numbers in the pointer's place.
      auto number = [loc](nl_item item) {
        return int(reinterpret_cast<uintptr_t>(nl_langinfo_l(item, loc)) &
                   0xFFFFFFFFu);
      };
      s.height_mm = number(_NL_PAPER_HEIGHT);
      s.width_mm = number(_NL_PAPER_WIDTH);
      freelocale(loc);
    }
  }
#endif
  std::ifstream file("/etc/papersize");
  if (file)
    s.papersize.assign(std::istreambuf_iterator<char>(file),
                       std::istreambuf_iterator<char>());
  return s;
}

}  // namespace app
