// Writes the seed corpora of the application's fuzz targets: the readers',
// each file made by the test kit's writers (or the reader's own writer
// beside it), and the world's, messages of the server-side writer's random
// filler: make_app_corpus <the fuzz/corpus folder>. Small on purpose: the
// corpora run in CI as regressions, and a long run grows its own.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include <zarn_3d/core/map/gates.hpp>
#include <zarn_3d/core/config/kept.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_3d/core/tables/move_places.hpp>
#include <zarn_3d/core/config/settings.hpp>
#include <zarn_3d/core/tables/text_table.hpp>

#include <kit/address_line.hpp>
#include <kit/gates.hpp>
#include <kit/item_sets.hpp>
#include <kit/mix_windows.hpp>
#include <kit/objects.hpp>
#include <kit/tables.hpp>
#include <kit/terrain.hpp>
#include <kit/wav.hpp>
#include <kit/world.hpp>

#include <support/random_messages.hpp>

#include "input.hpp"

namespace {

namespace fs = std::filesystem;
using zarn_client::Bytes;
using namespace zarn_3d;

// Builds seed inputs in memory and writes each one as a file in a folder named after its target.
// The seeding functions lay out the bytes the way the target takes them apart: with_first puts a
// selector or map number in front, and join_parts leads every part but the last with its length.
// They share one Corpus, which main passes to them in turn and which counts the files for the
// closing line. A change to a target's input layout has to be matched here, or its seeds are cut
// in the wrong places.
Bytes text_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
// Takes rest by value, so the caller's bytes stay as they were while the front insert shifts the
// copy by one.
Bytes with_first(std::uint8_t first, Bytes rest) {
  rest.insert(rest.begin(), first);
  return rest;
}

class Corpus {
 public:
  explicit Corpus(fs::path root) : root_(std::move(root)) {}
  // A seed of the same name is replaced, but other files in the folder stay, so renaming a seed
  // leaves the old file behind.
  void put(std::string_view target, std::string_view name, const Bytes& bytes) {
    const auto folder = root_ / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ++written_;
  }
  int written() const { return written_; }

 private:
  fs::path root_;
  int written_ = 0;
};

void terrain_seeds(Corpus& c) {
  // The world kit's town field, whole, on map 0; the same grids on map 30
  // (its own height scale); a cut attribute file.
  const auto g = test::world_grids();
  for (std::uint8_t map : {0, 30}) {
    // The order attribute, mapping, height is the order in which the target hands out its three
    // cut parts.
    c.put("terrain_fuzz", "field_map" + std::to_string(map),
          with_first(map, zarn_fuzz::join_parts({test::attribute_file(g), test::mapping_file(g), test::height_file(g)})));
  }
  auto cut = [](Bytes b) {
    // The min keeps a file shorter than 100 bytes from being padded with zeros by resize. The
    // whole seed is at most 1 + 102 + 102 + 100 = 305 bytes.
    b.resize(std::min<std::size_t>(b.size(), 100));
    return b;
  };
  c.put("terrain_fuzz", "cut_files",
        with_first(0, zarn_fuzz::join_parts({cut(test::attribute_file(g)), cut(test::mapping_file(g)),
                                             cut(test::height_file(g))})));
}

void object_seeds(Corpus& c) {
  const auto town = test::town_placements();
  c.put("objects_fuzz", "town_map0", with_first(0, test::placement_file(town)));
  // Same list as above: the target uses the first byte both to name the file and to place the
  // objects, so only the map differs.
  c.put("objects_fuzz", "town_map30", with_first(30, test::placement_file(town)));
  c.put("objects_fuzz", "count_past_records", with_first(55, test::placement_file(town, 400)));
}

void gate_seeds(Corpus& c) {
  // Twelve rows so that index 11 exists; the eight not assigned below keep the default Gate.
  std::vector<gates::Gate> table(12);
  table[1] = {130, 120, 132, 122, gates::gate_flag::entrance, 0, 2, 0};
  table[2] = {20, 20, 21, 21, gates::gate_flag::exit, 1, 0, 0};
  table[10] = {200, 200, 190, 190, gates::gate_flag::entrance, 0, 300, 10};  // corners the wrong way
  table[11] = {0, 0, 255, 255, gates::gate_flag::entrance, 30, 28, 255};
  c.put("gates_fuzz", "four_gates", test::gate_file(table));
  c.put("gates_fuzz", "empty", {});
}

void mix_seeds(Corpus& c) {
  // A refining box: a 12-15 and two 14-13.
  Bytes box;
  // Items go end to end without a count, because the target steps through the box 7 bytes at a
  // time.
  for (const auto& item : {test::item_data(12, 15), test::item_data(14, 13), test::item_data(14, 13, 0x38, 0x3F, 5)})
    box.insert(box.end(), item.wire.begin(), item.wire.end());
  c.put("mix_fuzz", "demo_recipes", zarn_fuzz::join_parts({box, mix::write_mix_recipes(test::demo_mix_recipes())}));
  c.put("mix_fuzz", "header_only", zarn_fuzz::join_parts({box, mix::write_mix_recipes({})}));
}

void item_set_seeds(Corpus& c) {
  // 0 and 255 are among the values on purpose: the target traps if either ever comes back as a set
  // record.
  const auto types = test::write_set_types({{3, {1, 0, 255}}, {20, {2, 2, 0}}});
  // The names differ in encoding: two in GBK, one behind the UTF-8 mark EF BB BF, one behind the
  // UTF-16 little-endian mark FF FE with two bytes to a character.
  const auto options = test::write_set_options({{test::gbk("练习套装"), 4}, {test::gbk("练习之套"), 5},
                                                {{0xEF, 0xBB, 0xBF, 's', 'e', 't'}, 2},
                                                {{0xFF, 0xFE, 'X', 0, 'y', 0}, 3}});
  c.put("item_sets_fuzz", "two_sets", zarn_fuzz::join_parts({types, options}));
}

void move_list_seeds(Corpus& c) {
  const std::vector<move_places::MoveDestination> places{{"地下城", 1, 0}, {"地下城3", 40, 2000}, {"云上高原", 180, 50000}};
  using E = move_places::NameEncoding;
  // The same three places in each encoding, so the seeds differ only in how the file is written.
  // The target takes the whole input as the file, hence no leading byte.
  c.put("move_list_fuzz", "gbk", move_places::write_move_places(places, E::Gbk));
  c.put("move_list_fuzz", "utf8", move_places::write_move_places(places, E::Utf8Bom));
  c.put("move_list_fuzz", "utf16", move_places::write_move_places(places, E::Utf16LeBom));
}

void word_filter_seeds(Corpus& c) {
  const filter::WordList names{test::gbk("GM"), test::gbk("管理")};
  const filter::WordList chat{test::gbk("bad"), test::gbk("坏话"), Bytes(20, 'x')};
  // The text comes last and so carries no length. It holds the second chat word in the same GBK
  // bytes, which gives the filter something to find.
  c.put("word_filter_fuzz", "two_lists", zarn_fuzz::join_parts({test::write_word_list(names), test::write_word_list(chat),
                                                               test::gbk("a 坏话 here")}));
}

void table_seeds(Corpus& c) {
  using test::ItemRow;
  using test::SkillRow;
  c.put("tables_fuzz", "items", with_first(0, test::write_item_file({{0, ItemRow().name("练习剑").speed(20).price(100)},
                                                                      {items::item_number(0, 5), ItemRow().name("练习宝石")},
                                                                      {items::item_number(1, 2), ItemRow().name("练习卷轴")}})));
  // Both skill numbers, 1 and 17, lie within the 0 to 599 that the target asks for.
  c.put("tables_fuzz", "skills", with_first(1, test::write_skill_file({{1, SkillRow().name("练习技能").mana_cost(42)},
                                                                       {17, SkillRow().name("练习之球").required_level(20)}})));
  c.put("tables_fuzz", "texts", with_first(2, text_table::write_text_table({"one", "两个", "", "three %d"})));
}

void settings_seeds(Corpus& c) {
  auto doc = settings::Document::parse("# mine\n[sound]\nmusic = false # quiet\n\n[window]\nsize = \"1024x768\"\n");
  // Leaving here skips the state seed below as well, so the printed total drops by two.
  if (!doc) return;
  (void)settings::set_value(*doc, "sound", "volume", std::int64_t{3});
  (void)settings::set_value(*doc, "camera", "distance", 1100.5);
  (void)settings::set_value(*doc, "game", "auto_attack", true);
  // The 0 is used twice by the target: 0 % 2 picks the settings file, and 0 / 2 % 4 = 0 picks true
  // as the volume it sets. A first byte of 2 would pick the integer 70 instead.
  c.put("settings_fuzz", "settings", with_first(0, text_bytes(doc->text())));
  kept::State s;
  s.show_names = true;
  // 255 is the largest value a byte holds, and the second key below has no entries at all; both
  // must come back equal after the target renders and parses the state again.
  s.skill_in_hand[kept::kept_state_key("127.0.0.1:55901")] = {{"Hero", 4}, {"勇者", 255}};
  s.skill_in_hand[kept::kept_state_key("x")] = {};
  c.put("settings_fuzz", "state", with_first(1, text_bytes(kept::render_state(s))));
}

void reply_seeds(Corpus& c) {
  c.put("replies_fuzz", "pserver_reply", with_first(0, text_bytes("10.0.0.7|55901|ok\n")));
  // The target passes only the first line on to the address parser, so the text after the line
  // break checks that it is dropped.
  c.put("replies_fuzz", "address_line", with_first(1, text_bytes(test::address_line("192.168.1.20") + "\r\nrest")));
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows: joined, \xBF would swallow the "abc" too. The list also mixes line endings, repeats
  // an entry and has a line with spaces.
  c.put("replies_fuzz", "uuid_list", with_first(2, text_bytes("\xEF\xBB\xBF" "abc-123\nnot a uuid\r\nabc-123\nZ9\n")));
}

void sound_seeds(Corpus& c) {
  c.put("sound_fuzz", "mono16", test::wav_of_frames({22050, 1, 16}, 64));
  // This already has the 11025 rate of the target's mono output, so that conversion changes the
  // channels but not the rate.
  c.put("sound_fuzz", "stereo8", test::wav_of_frames({11025, 2, 8}, 32));
  c.put("sound_fuzz", "float32", test::wav_of_frames({44100, 2, 32}, 16));
}

// Every kind once, a dozen kinds an input: each message is its kind's
// number (the target picks the kind with one byte) and the filler's bytes.
void world_seeds(Corpus& c) {
  constexpr std::size_t per_input = 12;
  namespace msg = zarn_client::proto::msg;
  for (std::size_t first = 0; first < msg::server_message_count; first += per_input) {
    Bytes input;
    // The min ends the last input early when the count is no multiple of 12: 30 kinds would give
    // inputs of 12, 12 and 6.
    for (std::size_t index = first; index < std::min(first + per_input, msg::server_message_count); ++index) {
      // Seeding from the index gives a kind the same filler on each run, whatever the input size.
      // The message itself is thrown away; what counts is the bytes the generator recorded while
      // filling it.
      auto r = support::MessageRng::recording(static_cast<std::uint32_t>(index + 1));
      (void)support::random_message(index, r);
      // One byte can tell 256 kinds apart, so the index has to stay below 256.
      input.push_back(static_cast<std::uint8_t>(index));
      input.insert(input.end(), r.recorded().begin(), r.recorded().end());
    }
    c.put("world_fuzz", fmt::format("kinds_{:03}", first), input);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FUZZ_CORPUS_DIR\n", argv[0]);
    return 2;
  }
  Corpus c(argv[1]);
  terrain_seeds(c);
  object_seeds(c);
  gate_seeds(c);
  mix_seeds(c);
  item_set_seeds(c);
  move_list_seeds(c);
  word_filter_seeds(c);
  table_seeds(c);
  settings_seeds(c);
  reply_seeds(c);
  sound_seeds(c);
  world_seeds(c);
  std::printf("%d seeds\n", c.written());
  return 0;
}
