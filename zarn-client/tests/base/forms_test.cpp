#include <gtest/gtest.h>

#include <optional>

#include <zarn_client/forms.hpp>
#include <zarn_client/types.hpp>

namespace zarn_client {
namespace {

TEST(DebugForm, StructTupleAndUnitShapes) {
  EXPECT_EQ(debug::Struct("InvalidLength").field("expected", 11).field("actual", std::size_t{1}).finish(),
            "InvalidLength { expected: 11, actual: 1 }");
  EXPECT_EQ(debug::Struct("Busy").finish(), "Busy");
  EXPECT_EQ(debug::Tuple("IoError").field(std::string("broken pipe")).finish(), "IoError(\"broken pipe\")");
}

TEST(DebugForm, FieldValues) {
  EXPECT_EQ(debug::value(std::uint8_t{200}), "200");
  EXPECT_EQ(debug::value(true), "true");
  EXPECT_EQ(debug::value(std::optional<int>{}), "None");
  EXPECT_EQ(debug::value(std::optional<int>{3}), "Some(3)");
  EXPECT_EQ(debug::value(std::string("say \"hi\"\n")), "\"say \\\"hi\\\"\\n\"");
  EXPECT_EQ(debug::value(Pos{0, 130, 125}), "Pos { map: 0, x: 130, y: 125 }");
}

TEST(ItemData, FromWireBytes) {
  auto item = ItemData::from_wire({0x0D, 0x3F, 0xFF, 0, 0, 0xE0, 0});
  EXPECT_EQ(item.group, 14);
  EXPECT_EQ(item.index, 13);
  EXPECT_EQ(item.level, 7);
  EXPECT_EQ(item.durability, 255);
}

}  // namespace
}  // namespace zarn_client
