// The column and offset of each item's first byte, across buffer refills.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "script/item_reader.h"

namespace script {
namespace {

// item, line, column, offset
using Position = std::tuple<std::string, int64_t, int64_t, int64_t>;

TEST(ItemReader, ItemColumns) {
  // Blanks before an item are skipped; CR LF, lone CR and lone LF each start
  // a line; a quoted item's column is its quote's; a comment is an item.
  const std::string script =
      "BOX\r\n  7,  8 ,9\r\n\"a,b\", x\r' c, d\nLOCATE\r\n\r\n"
      "   12\r\nZ";
  for (size_t buffer : {size_t(1), size_t(2), size_t(5), ItemReader::kBufferSize}) {
    MemorySource source(script);
    ItemReader reader(source, buffer);
    std::vector<Position> got;
    auto note = [&](std::string value) {
      got.emplace_back(std::move(value), reader.item_line(), reader.item_column(),
                       reader.item_offset());
    };
    note(reader.ReadString());
    for (int k = 0; k < 3; ++k) note(std::to_string(reader.ReadInteger()));
    note(reader.ReadString());
    note(reader.ReadString());
    ASSERT_TRUE(reader.SkipComment());
    note("'");
    note(reader.ReadString());  // the LF is dropped from the item
    note(reader.ReadString());  // the empty line
    note(std::to_string(reader.ReadReal()).substr(0, 2));
    note(reader.ReadString());
    std::vector<Position> want = {
        {"BOX", 1, 1, 0}, {"7", 2, 3, 7}, {"8", 2, 7, 11}, {"9", 2, 10, 14},
        {"a,b", 3, 1, 17}, {"x", 3, 8, 24}, {"'", 4, 1, 26}, {"dLOCATE", 4, 6, 31},
        {"", 6, 1, 41}, {"12", 7, 4, 46}, {"Z", 8, 1, 50}};
    EXPECT_EQ(got, want) << "buffer " << buffer;
  }
}

TEST(ItemReader, ColumnOfAFailingItem) {
  MemorySource source("LOCATE\r\n3,  99999\r\n");
  ItemReader reader(source, 1);
  reader.ReadString();
  reader.ReadInteger();
  EXPECT_THROW(reader.ReadInteger(), ScriptFailure);
  EXPECT_EQ(reader.item_line(), 2);
  EXPECT_EQ(reader.item_column(), 5);
  EXPECT_EQ(reader.item_offset(), 12);
}

}  // namespace
}  // namespace script
