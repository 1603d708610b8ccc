/*
 * Loads the item attribute, monster and harmony tables from files held in memory and checks both
 * their contents and what gets logged. One helper supplies the three demo texts; the tests use
 * them whole, spoil or remove the monster text, or load from a source with no files. The log
 * capture has to exist before the load it observes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <zarn_client/data/items.hpp>
#include <zarn_client/log.hpp>

#include <zarn_3d/core/data/memory.hpp>
#include <zarn_3d/core/tables/game_tables.hpp>

#include <kit/demo/game_tables.hpp>

namespace zarn_3d::game_tables {
namespace {

namespace demo = test::demo;

std::shared_ptr<data::MemorySource> all_three() {
  auto files = std::make_shared<data::MemorySource>();
  files->add(item_attrs_file, demo::item_attrs_text());
  files->add(monsters_file, demo::monsters_text());
  files->add(harmony_file, demo::harmony_text());
  return files;
}

TEST(GameTables, EachTableComesFromItsFileWithoutAWord) {
  zarn_client::log::Capture capture("info");
  // The source is released at the end of this statement, so the tables checked below cannot depend
  // on it.
  const auto tables = load(*all_three());
  EXPECT_EQ(tables.item_attrs->label({0, 1}), "短剑 (0-01)");
  EXPECT_EQ(tables.item_attrs->size(13, 29), (std::pair<std::uint8_t, std::uint8_t>(2, 3)));
  ASSERT_TRUE(tables.monsters->get(0));
  EXPECT_EQ(tables.monsters->get(0)->name, "骷灵巫师");
  EXPECT_EQ(tables.monsters->get(0)->level, 12);
  // Defense option 7 at harmony level 2: its cost from the text's list.
  zarn_client::ItemData shield{6, 0, 2, 20, {}};
  // The high four bits give the option and the low four its level: 0x72 is option 7 at level 2,
  // and the value expected below is 90000 + 90000 = 180000.
  shield.wire[6] = 0x72;
  EXPECT_EQ(tables.harmony->option_of(shield), 90000u + 2 * 45000u);
  EXPECT_EQ(tables.harmony->describe(shield)->text, "伤害减少 +3%");
  EXPECT_TRUE(capture.records().empty());
}

// Whatever is wrong with one file, that table is empty, the others are
// whole, and one WARN names the file and why; nothing is looked for
// anywhere else.
TEST(GameTables, ABrokenFileGivesAnEmptyTableAndOneWarning) {
  struct Case {
    const char* what;
    std::optional<std::string> monster_text;  // none: no such file
    const char* warning;
  };
  const Case cases[] = {
      {"missing", std::nullopt, "Monster.txt gives an empty table: no such data file: Monster.txt"},
      {"not utf-8", std::string("0\t\xff\xfe\t12\n", 7), "Monster.txt gives an empty table: not utf-8 text"},
      {"no valid row", std::string("// nothing but a comment\n0 name-only\n\n"),
       "Monster.txt gives an empty table: no row read"},
      {"empty", std::string(), "Monster.txt gives an empty table: no row read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto files = all_three();
    // A missing file and an empty one are separate cases with different warnings, so this asks
    // whether a text is given, not whether it has content.
    if (c.monster_text) {
      files->add(monsters_file, *c.monster_text);
    } else {
      files->remove(monsters_file);
    }
    // Made anew for each case, so the single record counted below comes from this load alone.
    zarn_client::log::Capture capture("info");
    const auto tables = load(*files);
    ASSERT_TRUE(tables.monsters);
    EXPECT_TRUE(tables.monsters->empty());
    EXPECT_EQ(tables.item_attrs->len(), demo::demo_item_attrs().size());
    EXPECT_EQ(tables.harmony->len(), demo::demo_harmony().size());
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, zarn_client::log::Level::warn);
    EXPECT_EQ(records[0].target, log_target);
    EXPECT_EQ(records[0].message, c.warning);
  }
}

TEST(GameTables, AnEmptyDataSourceGivesThreeEmptyTablesAndThreeWarnings) {
  zarn_client::log::Capture capture("info");
  const auto tables = load(data::MemorySource{});
  // Even with nothing to read the pointers are set, so a table can be queried without a null
  // check.
  ASSERT_TRUE(tables.item_attrs && tables.monsters && tables.harmony);
  EXPECT_TRUE(tables.item_attrs->empty());
  // With no row for the item, its size falls back to 1 by 1.
  EXPECT_EQ(tables.item_attrs->size(0, 1), (std::pair<std::uint8_t, std::uint8_t>(1, 1)));
  EXPECT_EQ(tables.harmony->len(), 0u);
  EXPECT_EQ(capture.messages(log_target).size(), 3u);
}

}  // namespace
}  // namespace zarn_3d::game_tables
