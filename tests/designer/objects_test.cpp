/*
 * Pins down the bytes of the designer's records and then feeds them to the player's reader. Fixed
 * examples hold the exact layout, and the last test checks that a record reads back as the object
 * the designer places.
 */
#include "designer/objects.h"

#include <gtest/gtest.h>

#include <ostream>

#include "script/item_reader.h"
#include "tests/support/pixels.h"
#include "tests/support/print.h"

namespace designer {
namespace {

using test_support::HexBytes;

TEST(Records, ButtonRecordIsThe35ByteExample) {
  std::string r = ButtonRecord(100, 50, "OK");
  EXPECT_EQ(r.size(), 35u);
  EXPECT_EQ(HexBytes(r),
            "42 55 54 54 4F 4E 0D 0A 20 31 30 30 20 0D 0A 20 35 30 20 0D 0A "
            "20 30 20 0D 0A 4F 4B 0D 0A 20 37 20 0D 0A");
}

TEST(Records, BoxRecordIsThe59ByteExample) {
  // An empty caption still takes a line of its own, which is the bare line end after 200.
  std::string r = BoxRecord(20, 60, 300, 200, "");
  EXPECT_EQ(r.size(), 59u);
  EXPECT_EQ(r,
            "BOX\r\n 7 \r\n 20 \r\n 60 \r\n 300 \r\n 200 \r\n\r\n 15 \r\n"
            " 0 \r\n 0 \r\n 1 \r\n");
}

TEST(Records, QuotedCaptionInARecord) {
  EXPECT_EQ(ButtonRecord(5, 6, "a, b"),
            "BUTTON\r\n 5 \r\n 6 \r\n 0 \r\n\"a, b\"\r\n 7 \r\n");
}

// What the designer writes, the player reads as the object the designer
// drew: the same description, whatever the caption's form.
TEST(Records, ReadBackAsThePlacedObjects) {
  for (const char* caption :
       {"OK", "", "Hello, world", " lead", "a\"b", "\"Go\"", "\"a\" b"}) {
    SCOPED_TRACE(caption);
    // Both records share one reader, so a record read too short or too far would spoil the keyword
    // after it. The coordinates include both int16_t limits.
    script::MemorySource source(ButtonRecord(-3, 349, caption) +
                                BoxRecord(639, 0, -32768, 32767, caption));
    script::ItemReader reader(source);
    EXPECT_EQ(reader.ReadString(), "BUTTON");
    EXPECT_EQ(script::ReadButton(reader), PlacedButton(-3, 349, caption));
    EXPECT_EQ(reader.ReadString(), "BOX");
    EXPECT_EQ(script::ReadWindow(reader),
              PlacedWindow(639, 0, -32768, 32767, caption));
    EXPECT_TRUE(reader.OnlyBlanksLeft());
  }
}

}  // namespace
}  // namespace designer
