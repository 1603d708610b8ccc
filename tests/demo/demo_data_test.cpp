// The demo data folder through the client's own loaders: it must load with
// no warning, give the screens what they draw, and hold no file that no
// loader read. A reader that lands adds its loader here together with its
// part of kit/demo/demo_data.hpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include <fmt/format.h>

#include <zarn_3d/core/creatures/character/table.hpp>
#include <zarn_3d/core/data/key.hpp>
#include <zarn_3d/core/data/open.hpp>
#include <zarn_3d/gfx/effects.hpp>
#include <zarn_3d/core/tables/filter.hpp>
#include <zarn_3d/core/tables/game_tables.hpp>
#include <zarn_3d/core/map/gates.hpp>
#include <zarn_3d/core/items.hpp>
#include <zarn_3d/gfx/render/model.hpp>
#include <zarn_3d/gfx/model_effects.hpp>
#include <zarn_3d/core/creatures/monster/class_table.hpp>
#include <zarn_3d/gfx/creatures/monster/load.hpp>
#include <zarn_3d/app/ui/interface/windows/character_window.hpp>
#include <zarn_3d/app/ui/interface/hud.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_3d/core/tables/skills.hpp>
#include <zarn_3d/core/tables/text_table.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>
#include <zarn_3d/gfx/render/texture.hpp>
#include <zarn_3d/core/items/mix.hpp>
#include <zarn_3d/app/ui/interface/windows/chaos.hpp>
#include <zarn_3d/app/ui/interface/chat.hpp>
#include <zarn_3d/app/ui/interface/windows/harmony.hpp>
#include <zarn_3d/app/ui/interface/interface.hpp>
#include <zarn_3d/app/ui/interface/windows/inventory.hpp>
#include <zarn_3d/app/ui/interface/move_list.hpp>
#include <zarn_3d/app/ui/interface/msg_box.hpp>
#include <zarn_3d/app/ui/interface/windows/trainer.hpp>
#include <zarn_3d/app/ui/login_window.hpp>
#include <zarn_3d/app/headless.hpp>
#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/core/creatures/companions.hpp>
#include <zarn_3d/core/items/sets.hpp>
#include <zarn_3d/core/creatures/raven.hpp>
#include <zarn_3d/app/scenes/login.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>
#include <zarn_3d/gfx/map/objects.hpp>
#include <zarn_3d/app/application.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/data/terrain.hpp>

#include <kit/demo/demo_data.hpp>
#include <kit/gl.hpp>
#include <support/game_data_writers.hpp>

namespace zarn_3d {
namespace {

namespace demo = test::demo;
namespace fs = std::filesystem;

// Every path a loader asked for, by its data key.
class RecordingSource final : public data::DataSource {
 public:
  explicit RecordingSource(data::SharedSource inner) : inner_(std::move(inner)) {}
  std::expected<zarn_client::Bytes, data::DataError> read(std::string_view path) const override {
    note(path);
    return inner_->read(path);
  }
  bool exists(std::string_view path) const override { return inner_->exists(path); }
  void note(std::string_view path) const {
    std::lock_guard lock(mutex_);
    read_.insert(data::data_key(path));
  }
  std::set<std::string> read_keys() const {
    std::lock_guard lock(mutex_);
    return read_;
  }

 private:
  data::SharedSource inner_;
  mutable std::mutex mutex_;
  mutable std::set<std::string> read_;
};

enum class Form { Folder, Pack };

class DemoData : public test::HeadlessGl, public testing::WithParamInterface<Form> {
 protected:
  void SetUp() override {
    HeadlessGl::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    files = demo::demo_files();
    fs::path where = dir.path() / "data";
    if (GetParam() == Form::Folder) {
      files.write_folder(where);
    } else {
      where = dir.path() / "demo.data";
      support::game_data::write_file(where, files.pack());
    }
    auto opened = data::open_data_source(where);
    ASSERT_TRUE(opened) << opened.error();
    source = std::make_shared<RecordingSource>(*opened);
  }

  texture::TextureContext ctx() { return {cache, *gl, *source}; }
  std::optional<model::Model> model(std::string_view folder, std::string_view file, std::string_view textures) {
    return model::load_or_warn(model::Model::load(ctx(), folder, file, textures, true, false));
  }

  support::game_data::TempFolder dir;
  demo::DemoFiles files;
  std::shared_ptr<RecordingSource> source;
  texture::TextureCache cache;
};

TEST_P(DemoData, LoadsThroughTheClientsLoadersWithoutAWarningAndEveryFileIsRead) {
  zarn_client::log::Capture capture("info");

  // Texts and tables.
  const auto texts = text_table::load_text_table(*source);
  for (const auto& [n, text] : demo::demo_texts()) EXPECT_EQ(texts.get(n), text) << "text " << n;
  const auto items = items::ItemTable::load(*source);
  for (const auto& item : demo::demo_items()) {
    EXPECT_EQ(items.name(item.group, item.index), item.name) << int(item.group) << "-" << int(item.index);
  }
  const auto skill_table = skills::SkillTable::load(*source);
  for (const auto& s : demo::demo_skills()) {
    EXPECT_EQ(skill_table.name(s.number), s.name) << "skill " << int(s.number);
    EXPECT_EQ(skill_table.mana_cost(s.number), s.mana) << "skill " << int(s.number);
    EXPECT_EQ(skill_table.range(s.number), s.range) << "skill " << int(s.number);
    EXPECT_EQ(skill_table.required_level(s.number), s.required_level) << "skill " << int(s.number);
    // Listed in the hero's skill row and not tinted as blocked.
    EXPECT_EQ(skill_table.kind(s.number), 0) << "skill " << int(s.number);
  }
  EXPECT_EQ(mix::load_mix_recipes(*source), test::demo_mix_recipes());
  // The library's tables and the harmony table, every row read.
  const auto tables = game_tables::load(*source);
  for (const auto& r : demo::demo_item_attrs()) {
    EXPECT_EQ(tables.item_attrs->name(r.group, r.index), r.name) << int(r.group) << "-" << int(r.index);
  }
  EXPECT_EQ(tables.item_attrs->len(), demo::demo_item_attrs().size());
  for (const auto& m : demo::demo_monsters()) {
    const auto* row = tables.monsters->get(m.monster_class);
    ASSERT_TRUE(row) << m.monster_class;
    EXPECT_EQ(row->name, m.name);
    EXPECT_EQ(row->level, m.level);
  }
  EXPECT_EQ(tables.harmony->len(), demo::demo_harmony().size());
  const filter::WordFilter words(*source);
  EXPECT_FALSE(words.names().empty());
  EXPECT_FALSE(words.chat().empty());

  // The login window's pictures and the sizes it lays them out at; the
  // button strips hold four 30-pixel frames.
  struct Sized {
    std::string_view path;
    std::uint32_t w, h;
  };
  namespace path = ui::login_paths;
  const Sized login[] = {
      {path::box, 329, 245},          {path::field, 156, 23},          {path::deco, 189, 103},
      {path::message, 352, 113},      {path::ok_button, 54, 120},      {path::cancel_button, 54, 120},
      {path::menu_button, 54, 120},   {path::credit_button, 54, 120},
  };
  for (const auto& s : login) {
    const auto info = texture::load_texture_info(ctx(), s.path);
    ASSERT_TRUE(info) << s.path;
    EXPECT_EQ(std::pair(info->image_width, info->image_height), std::pair(s.w, s.h)) << s.path;
    EXPECT_TRUE(info->alpha) << s.path;
  }
  const auto box = texture::message_box_textures(ctx()).box;
  ASSERT_TRUE(box);
  EXPECT_EQ(box->image_width, 213u);  // the list's boxes use 0.83203125 of the width
  for (const auto& c : texture::load_cursor_set(ctx())) EXPECT_TRUE(c);

  // The inventory window's pictures; the filled cell is cut from the top
  // left of its 32 x 32.
  const auto inventory = ui::interface::inventory::InventoryWindow::load(ctx());
  for (std::size_t k = 0; k < inventory.textures.slots.size(); ++k) {
    EXPECT_TRUE(inventory.textures.slots[k]) << ui::interface::inventory::slot_texture_names[k];
  }
  const auto& t = inventory.textures;
  for (const auto* one : {&t.cells.empty, &t.cells.filled, &t.money, &t.close, &t.repair_off, &t.repair_on,
                          &t.personal_shop}) {
    EXPECT_TRUE(*one);
  }
  ASSERT_TRUE(t.money && t.cells.filled);
  EXPECT_EQ(std::pair(t.money->image_width, t.money->image_height), std::pair(113u, 18u));
  EXPECT_EQ(t.cells.filled->padded_width, 32u);

  // The bottom bar, the character window's level set and the NPC dialog frame.
  const auto hud = ui::interface::Hud::load(ctx());
  for (std::size_t k = 0; k < hud.textures.size(); ++k) EXPECT_TRUE(hud.textures[k]) << "bar picture " << k;
  const auto level = ui::interface::LevelSet::load(ctx());
  EXPECT_TRUE(level.close && level.name_box && level.plus && level.plus_pressed);
  const auto frame = ui::interface::msg_box::WindowFrame::load(ctx());
  EXPECT_TRUE(frame.upper && frame.lower && frame.separator);
  // The chaos machine's, the trainer's and the harmony window's pictures.
  const auto chaos = ui::interface::chaos::ChaosResources::load(ctx());
  for (const auto* one : {&chaos.mix_button1, &chaos.mix_button2, &chaos.shiny01, &chaos.shiny02, &chaos.flare01})
    EXPECT_TRUE(*one);
  const auto trainer = ui::interface::trainer::TrainerTextures::load(ctx());
  for (const auto* one : {&trainer.exit, &trainer.line, &trainer.mix_button1, &trainer.mix_button2}) EXPECT_TRUE(*one);
  EXPECT_TRUE(ui::interface::harmony::HarmonyTextures::load(ctx()).button);
  const auto boxes = ui::interface::msg_box::BoxSet::load(ctx());
  EXPECT_TRUE(boxes.box && boxes.body && boxes.strip);

  // The party, skill, guild, guild master, shop, warehouse and trade
  // windows' pictures, and the guild master's word lists.
  {
    namespace ui_if = ui::interface;
    const auto bar = ui_if::skill_bar::SkillBar::load(ctx());
    const auto exit = ui_if::load_exit_box(ctx());
    const auto shop = ui_if::shop::ShopWindow::load(ctx());
    const auto store = ui_if::warehouse::WarehouseWindow::load(ctx());
    const auto trade = ui_if::trade::TradeWindow::load(ctx());
    const auto guild = ui_if::guild::GuildWindow::load(ctx());
    const auto master = ui_if::guild_master::GuildMasterWindow::load(ctx());
    for (const auto* one :
         {&bar.textures.sheet, &bar.textures.sheet2, &bar.textures.digits, &bar.textures.commands, &exit.button,
          &exit.pressed, &exit.strip, &shop.buy, &shop.buy_lit, &shop.sell, &shop.sell_lit, &shop.repair,
          &shop.repair_lit, &shop.money, &store.lock, &store.lock_lit, &store.locked, &store.locked_lit,
          &store.money_button, &store.money_button_lit, &trade.accept_open, &trade.accept_done, &guild.top,
          &guild.bottom, &guild.line, &guild.exit, &guild.button, &guild.scrollbar, &master.textures.name_field,
          &master.textures.cell}) {
      EXPECT_TRUE(*one);
    }
    ASSERT_TRUE(bar.textures.sheet);
    EXPECT_EQ(bar.textures.sheet->image_width, 256u);
    EXPECT_FALSE(master.words.names().empty());
    EXPECT_FALSE(master.words.chat().empty());
  }

  // The login and character scenes' pictures, the sand layers and the logo.
  for (const auto path : {"Logo\\Login_Back01.jpg", "Logo\\Login_Back02.jpg", "Logo\\character_back01.jpg",
                          "Logo\\character_back02.jpg"}) {
    EXPECT_TRUE(texture::load_texture(cache, *gl, *source, path, 0, 0).loaded) << path;
  }
  for (const auto path : {"Object9\\sand01.jpg", "Object9\\sand02.jpg"}) {
    EXPECT_TRUE(texture::load_texture(cache, *gl, *source, path, 1, 1).loaded) << path;
  }
  EXPECT_TRUE(model("Logo\\", "Logo03.bmd", "Logo\\"));
  // The creation panel's faces, each with the two actions it plays.
  for (int k = 1; k <= 5; ++k) {
    const auto face = model("Logo\\", fmt::format("NewFace{:02}.bmd", k), "Logo\\");
    ASSERT_TRUE(face) << k;
    EXPECT_EQ(face->bmd.actions.size(), 2u);
    EXPECT_TRUE(face->textures[0]) << k;
  }

  // The player models as the scenes load them: the skeleton with the bones
  // the drawing reads, every class's five parts, shadow, angel, the skin and
  // hair pictures and the chrome surfaces.
  const auto player = model("Player\\", "Player.bmd", "Player\\");
  ASSERT_TRUE(player);
  EXPECT_GE(player->bmd.bones.size(), 48u);
  EXPECT_GE(player->bmd.actions.size(), 212u);
  for (int cls = 1; cls <= 5; ++cls) {
    for (const auto part : demo::part_names) {
      EXPECT_TRUE(model("Player\\", fmt::format("{}Class{:02}.bmd", part, cls), "Player\\")) << part << cls;
    }
  }
  EXPECT_TRUE(model("Player\\", "Shadow01.bmd", "Player\\"));
  EXPECT_TRUE(model("Player\\", "Angel.bmd", "Npc\\"));
  for (const auto name : demo::player_texture_names) {
    EXPECT_TRUE(texture::load_texture(cache, *gl, *source, fmt::format("Player\\{}", name), 0, 1).loaded) << name;
  }
  for (const auto& chrome : texture::load_chrome_textures(ctx())) EXPECT_TRUE(chrome.loaded);

  // Every demo item's model, from the folders the model name table gives.
  for (const auto& item : demo::demo_items()) {
    const auto file = character::table::item_model_file(item.group, item.index);
    ASSERT_TRUE(file) << int(item.group) << "-" << int(item.index);
    EXPECT_TRUE(model::load_or_warn(model::Model::load_item(
        ctx(), file->folder, file->file, character::table::item_model_folder(item.group, item.index), true, false)));
  }

  // The monster and the NPCs, through the world scene's monster loader.
  monster::MonsterModelMap monsters;
  std::vector<std::uint16_t> shown_types{demo::monster_type};
  shown_types.insert(shown_types.end(), demo::demo_npc_types.begin(), demo::demo_npc_types.end());
  for (const auto type : shown_types) {
    monster::load_monster_model(ctx(), monsters, monster::table::ClassModels{0, type, {}}, 0);
    EXPECT_TRUE(monsters.get(type)) << type;
  }
  // The pen's monsters: each class the demo server sends is a monster of
  // its visual type, whose model and own textures load.
  for (const auto& v : demo::visual_monsters) {
    const auto row = monster::MonsterClass::find(v.monster_class);
    ASSERT_TRUE(row) << v.monster_class;
    EXPECT_EQ(row->kind, 0) << v.monster_class;
    EXPECT_EQ(row->model_type, v.type) << v.monster_class;
    monster::load_monster_model(ctx(), monsters, monster::table::ClassModels{0, v.type, {}}, 0);
    ASSERT_TRUE(monsters.get(v.type)) << v.type;
    EXPECT_GE(monsters.get(v.type)->bmd.bones.size(), demo::visual_bones) << v.type;
    for (const auto path : monster::table::extra_textures(v.type)) EXPECT_TRUE(monsters.textures.contains(std::string(path))) << path;
  }

  // The world scene's map 0, through the terrain's whole load.
  const auto map0 = terrain::load(ctx(), 0);
  ASSERT_TRUE(map0) << map0.error();
  EXPECT_NE(map0->attrs[125 * 256 + 130] & terrain::tile_attr::safe_zone, 0) << "the hero starts in the town";
  // The castle run's map 14 of the offline demo: map 0's field again.
  EXPECT_TRUE(terrain::load(ctx(), 14));

  // The login scene: map 55's terrain and placements, the lord's mount and
  // raven.
  EXPECT_TRUE(terrain::load(ctx(), demo::login_map));
  auto sounds = sound::Sound::create(source);
  EXPECT_TRUE(objects::WorldObjects::load(ctx(), sounds, demo::login_map).objects.empty());
  companions::Companions mounts;
  companions::load_models(mounts, ctx(), scenes::login::shown_gear());
  raven::Ravens ravens;
  raven::load_model(ravens, ctx(), scenes::login::shown_gear().slots[character::slot::left_hand]);
  EXPECT_TRUE(ravens.model);
  for (const auto& t : character::load_effect_textures(ctx())) EXPECT_NE(t.alpha, 2);
  // The scenes' effect texture tables: the bonfire's strip and its smoke.
  effects::ContextTextureLoader effect_textures(ctx());
  const effects::Effects world_effects(effect_textures, 0);
  for (const std::int32_t kind : {2002, 2027, 2037}) EXPECT_TRUE(world_effects.has_texture(kind)) << kind;
  items::sets::load_tables(*source);

  // The world's model-effect pool: every model its map loads.
  for (const auto map : demo::demo_world_maps) {
    model_effects::ContextModelLoader loader(ctx());
    const model_effects::ModelEffects pool(loader, map);
    for (const auto& row : model_effects::model_rows(map)) EXPECT_TRUE(pool.model_of(row.kind)) << row.file;
  }

  // The character scene: map 54's terrain and placements, its button row,
  // name labels, delete code field, the creation panel's pictures and the
  // two effect textures it adds.
  EXPECT_TRUE(terrain::load(ctx(), demo::character_map));
  EXPECT_TRUE(objects::WorldObjects::load(ctx(), sounds, demo::character_map).objects.empty());
  const Sized character_scene[] = {
      {"Interface\\b_connect.tga", 54, 120},   {"Interface\\b_create.tga", 54, 120},
      {"Interface\\b_delete.tga", 54, 120},    {"Interface\\character_ex.tga", 118, 54},
      {"Interface\\delete_secret_number.tga", 171, 23}, {"Interface\\cha_id.tga", 346, 38},
      {"Interface\\cha_bt.tga", 108, 104},
      // The system menu: its top, bottom and button strip.
      {"Interface\\op1_back1.tga", 213, 64},   {"Interface\\op1_back2.tga", 213, 43},
      {"Interface\\op1_b_all.tga", 108, 120},
  };
  for (const auto& s : character_scene) {
    const auto info = texture::load_texture_info(ctx(), s.path);
    ASSERT_TRUE(info) << s.path;
    EXPECT_EQ(std::pair(info->image_width, info->image_height), std::pair(s.w, s.h)) << s.path;
  }
  for (const auto path : {"Interface\\op1_stone.jpg", "Interface\\op1_back3.jpg", "Interface\\op1_back4.jpg"}) {
    EXPECT_TRUE(texture::load_texture_info(ctx(), path)) << path;
  }
  effects::Effects character_effects(effect_textures, demo::character_map);
  character_effects.add_texture(effect_textures, 2342, "Effect\\Impack03.jpg", false);
  character_effects.add_texture(effect_textures, 2358, "Logo\\chasellight.jpg", false);
  for (const std::int32_t kind : {2342, 2358}) EXPECT_TRUE(character_effects.has_texture(kind)) << kind;

  // Map 14's load registers the castle's own sound.
  EXPECT_TRUE(objects::WorldObjects::load(ctx(), sounds, 14).objects.empty());
  sounds.play_effect(139, false);
  // The world's map 0: the town's objects and the gate at its edge.
  const auto town = objects::WorldObjects::load(ctx(), sounds, 0);
  EXPECT_EQ(town.objects.size(), demo::demo_town_placements().size());
  const auto gate_table = gates::GateTable::load(*source);
  EXPECT_EQ(gate_table.entrance_at(0, 140, 125, 1, 30), std::optional<std::size_t>{1});
  // Every sound the demo plays.
  for (const auto& one : sound::SOUND_FILES) {
    if (files.contains(one.path)) sounds.play_effect(one.id, false);
  }
  auto voiced_types = demo::demo_monster_types();
  voiced_types.insert(voiced_types.end(), demo::demo_npc_types.begin(), demo::demo_npc_types.end());
  for (const auto type : voiced_types) {
    const auto* set = monster::table::sound_set(type);
    if (!set) continue;  // a type of no voice
    for (const auto& f : set->files) {
      sounds.register_sound(f.id, f.path);
      sounds.play_effect(f.id, false);
    }
  }

  // The chat bar's pictures and the move list's places, ours after theirs.
  const auto bar = ui::interface::chat::load(ctx());
  EXPECT_TRUE(bar.textures.left && bar.textures.right && bar.textures.mode);
  const auto moves = ui::interface::move_list::load_move_list(*source);
  ASSERT_EQ(moves.places.size(), demo::demo_places().size() + 3);
  EXPECT_EQ(moves.places[0], demo::demo_places()[0]);

  // The library reads its attribute grids from the folder itself (a packed
  // run hands it built-in grids instead).
  if (GetParam() == Form::Folder) {
    zarn_client::TerrainCache grids(zarn_client::TerrainSource::maps_folder(dir.path() / "data"));
    const auto grid = zarn_client::terrain::load(grids, 0);
    ASSERT_TRUE(grid);
    EXPECT_TRUE(grid->walkable(130, 125));
    EXPECT_FALSE(grid->walkable(0, 0));
    source->note("maps\\Terrain1.att");
  }

  for (const auto& r : capture.records()) {
    EXPECT_LT(r.level, zarn_client::log::Level::warn) << r.target << ": " << r.message;
  }
  const auto read = source->read_keys();
  for (const auto& [path, bytes] : files.files()) {
    if (GetParam() == Form::Pack && path.starts_with("maps\\")) continue;
    EXPECT_TRUE(read.contains(data::data_key(path))) << path << " is in the demo folder but no loader read it";
  }
}

// The application itself on the demo data: the login start the demo's
// fixed-step picture shows, without a warning from any of its loaders.
TEST_P(DemoData, TheApplicationStartsOnItWithoutAWarning) {
  zarn_client::log::Capture capture("info");
  paths::Env env;
  env.working_dir = dir.path();
  start::StartOptions options;
  options.server = "127.0.0.1:1";  // not logged in: nothing connects
  options.save_settings = false;
  start::HeadlessOptions picture;
  picture.path = dir.path() / "login.png";
  picture.after = 0.2f;
  picture.screen_size = {1024, 768};
  const auto done = headless::run_headless(source, options, picture,
                                           headless::HeadlessServices{app::AppServices::system(env), nullptr,
                                                                      [](std::string_view) {}});
  ASSERT_TRUE(done) << done.error();
  EXPECT_TRUE(fs::exists(picture.path));
  for (const auto& r : capture.records()) {
    EXPECT_LT(r.level, zarn_client::log::Level::warn) << r.target << ": " << r.message;
  }
  // What the login start reads is in the demo folder.
  for (const auto& key : source->read_keys()) EXPECT_TRUE(files.contains(key)) << key;
}

INSTANTIATE_TEST_SUITE_P(Forms, DemoData, testing::Values(Form::Folder, Form::Pack),
                         [](const auto& info) { return info.param == Form::Folder ? "Folder" : "Pack"; });

}  // namespace
}  // namespace zarn_3d
