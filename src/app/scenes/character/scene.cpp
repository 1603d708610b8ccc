/*
 * Shows the account's characters standing in a small 3D scene and turns clicks and keys into
 * requests to enter, create, delete or leave. Each frame, step first matches the figures to the
 * server's list, then applies the server's results and reads the input; draw follows and works out
 * which figure is under the mouse, which the next frame's click relies on. Selection and hover are
 * kept as slot numbers, so they stay valid when the list is rebuilt. The update method runs apart
 * from the frames and leaves a tick count for draw to collect.
 */
#include <zarn_3d/app/scenes/character/scene.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include <zarn_client/log.hpp>

#include <zarn_3d/gfx/creatures/character.hpp>
#include <zarn_3d/app/application/ctx.hpp>
#include <zarn_3d/gfx/render/pick.hpp>
#include <zarn_3d/sound/sound.hpp>
#include <zarn_3d/gfx/map/terrain.hpp>

namespace zarn_3d::scenes::character {

namespace ch = zarn_3d::character;
namespace ca = app::character_action;
namespace cr = session::character_result;

namespace {

spdlog::logger& logger() { return zarn_client::log::get(log_target); }

// Indexed by the class code that the server sends in a creation result.
constexpr std::array<std::string_view, 5> class_names{"魔法师", "剑士", "弓箭手", "魔剑士", "圣导师"};

std::string replace_all(std::string text, std::string_view what, std::string_view with) {
  // The search goes on behind the inserted text, so a replacement that itself contains the pattern
  // cannot loop for ever.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// A tile is 100 units wide, so 13909 lies on tile 139; positions outside the map are held to 0 to
// 255.
std::uint8_t stand_tile(float v) { return static_cast<std::uint8_t>(std::clamp(std::trunc(v / 100), 0.0f, 255.0f)); }

// Whether the ray from start through end (parameter 0 and up) meets the
// box.
bool ray_hits_box(const pick::ViewRay& ray, const camera::Vec3& low, const camera::Vec3& high) {
  // The stretch of the ray inside the box, narrowed axis by axis; once it is empty the ray misses.
  // It has no upper end at first because the ray goes on past its end point.
  float t0 = 0, t1 = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    const float d = ray.end[k] - ray.start[k];
    // A ray parallel to this pair of sides never crosses them, so it only has to start between
    // them; dividing by d would give infinity or NaN.
    if (d == 0) {
      if (ray.start[k] < low[k] || ray.start[k] > high[k]) return false;
      continue;
    }
    float a = (low[k] - ray.start[k]) / d, b = (high[k] - ray.start[k]) / d;
    // A ray running towards lower coordinates meets the high side first, so the two crossings are
    // put in order.
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

// The scene fills 430 of every 480 units of height: at 640 by 480 the aspect is 640 / 430, about
// 1.49.
float band_aspect(float w, float h) { return w / (h * 430 / 480); }

}  // namespace

camera::Camera scene_camera() {
  camera::Camera c;
  c.position = {13909, 14482, 543};
  c.angles = {-84.5f, 0, -45};
  c.fov = 35;
  c.view_distance = 11519.9f;
  return c;
}

// Compares everything a figure is built from. One difference, such as a new level, makes sync_list
// build a new figure.
bool CharacterChoice::shows(const ListEntry& e) const {
  return slot == e.slot && level == e.level && class_byte == e.class_byte && name == e.name &&
         appearance == e.appearance;
}

// Gives text for rules 0 and 1 only; for other values the caller falls back to a general message.
// A class code beyond the table leaves the class name blank.
std::optional<std::string> refusal_text(const cr::Created& r) {
  const std::string_view cls = r.class_code < class_names.size() ? class_names[r.class_code] : "";
  if (r.rule == 1) return fmt::format("本服务器暂未开放创建{}", cls);
  if (r.rule == 0) {
    if (r.class_code == 3) return fmt::format("需要一个{}级以上的魔法师、剑士或弓箭手才能创建魔剑士", r.level);
    if (r.class_code == 4) return fmt::format("需要一个{}级以上的魔剑士才能创建圣导师", r.level);
    return fmt::format("还不能创建{}", cls);
  }
  return std::nullopt;
}

CharacterScene::CharacterScene() { effects.map = scene_map; }

std::unique_ptr<CharacterScene> CharacterScene::create(Ctx& ctx) {
  auto s = std::make_unique<CharacterScene>();
  auto tc = ctx.texture_context();
  // A failed terrain load is logged and the scene goes on without it, so every later use has to
  // check that terrain is set.
  if (auto t = terrain::load(tc, scene_map)) {
    s->terrain = std::move(*t);
  } else {
    logger().warn("character scene terrain not loaded: {}", t.error());
  }
  s->objects = objects::WorldObjects::load(tc, ctx.sound_registry(), scene_map);
  s->objects->character_scene = true;
  effects::ContextTextureLoader effect_textures(tc);
  s->effects = effects::Effects(effect_textures, scene_map);
  // Added after the assignment above, which replaces the whole effects object. Texture 2358 is the
  // one that update uses for the glow of the selected character.
  s->effects.add_texture(effect_textures, 2342, "Effect\\Impack03.jpg", false);
  s->effects.add_texture(effect_textures, 2358, "Logo\\chasellight.jpg", false);
  s->player_models = ch::load_player_models(tc);
  s->button_row = CharacterButtonRow::load(ctx);
  s->message_box = CharacterMessageBox::load(ctx);
  s->char_make = ui::CharMake::load(ctx);
  s->system_menu = ui::SystemMenu::load(ctx);
  s->backgrounds = {texture::load_texture_info(tc, "Logo\\character_back01.jpg"),
                    texture::load_texture_info(tc, "Logo\\character_back02.jpg")};
  return s;
}

// ---- the tick

void CharacterScene::update(float clock_ms) {
  // Drops the light added in the last tick; without this the selected character's light would
  // build up tick after tick.
  if (terrain) terrain->light = terrain->base_light;
  if (objects) {
    objects->update({0, 0, 0}, 0, clock_ms, 0, random, terrain ? &*terrain : nullptr, effects, &model_effects, wind);
  }
  for (auto& c : choices) {
    auto& figure = c.character;
    figure.update(player_models, terrain ? &*terrain : nullptr, c.slot == 0,
                  ch::pack_boots_gloves(figure.gear.slots[ch::slot::boots], figure.gear.slots[ch::slot::gloves]),
                  random);
  }
  char_make.tick();
  ++tick_count;
  // Collected and set back to zero by draw, which may run more or less often than the ticks.
  ++ticks_since_frame;
  // Characters are known to the effects by their slot number, so these lookups search choices by
  // slot and answer nothing for one that is not on show.
  const auto pose = [this](std::uint16_t id) -> std::optional<model_effects::ModelEffectLookups::Pose> {
    for (const auto& c : choices) {
      if (c.slot == id) return model_effects::ModelEffectLookups::Pose{{c.character.x, c.character.y, c.character.z},
                                                                        c.character.heading};
    }
    return std::nullopt;
  };
  const auto action_of = [this](std::uint16_t id) -> std::optional<std::uint64_t> {
    for (const auto& c : choices) {
      if (c.slot == id) return c.character.action.action;
    }
    return std::nullopt;
  };
  // Trails know only the characters on show.
  const auto locate = [this](effects::EffectTarget t) -> std::optional<effects::Vec3> {
    if (t.tag != effects::EffectTarget::Entity) return std::nullopt;
    for (const auto& c : choices) {
      if (c.slot == t.id) return effects::Vec3{c.character.x, c.character.y, c.character.z};
    }
    return std::nullopt;
  };
  terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  const auto shown = objects ? std::span<objects::MapObject>(objects->objects) : std::span<objects::MapObject>();
  model_effects::tick_show(model_effects, {random, effects, ground, ground, clock_ms,
                                           static_cast<std::int32_t>(tick_count), scene_map, pose, locate, action_of,
                                           shown});
  // The selected character's glow starts after the pools have moved, so
  // its first tick is the next one.
  if (const auto* c = selected_choice()) {
    const auto& f = c->character;
    if (terrain) terrain->add_light(f.x, f.y, {1, 1, 1}, 1);
    for (std::uint32_t sub : {0u, 1u}) {
      effects.create(random, clock_ms, 2358, {f.x, f.y, f.z}, {0, 0, f.heading}, {0.15f, 0.15f, 0.15f}, sub, 1);
    }
  }
}

// ---- list, results, messages

void CharacterScene::sync_list(std::span<const ListEntry> entries, texture::TextureContext* models) {
  // Runs every frame, so an unchanged list returns at once. The sizes are compared first because
  // std::equal would otherwise read past the end of a shorter choices.
  if (entries.size() == choices.size() &&
      std::equal(entries.begin(), entries.end(), choices.begin(),
                 [](const ListEntry& e, const CharacterChoice& c) { return c.shows(e); })) {
    return;
  }
  std::vector<CharacterChoice> next;
  next.reserve(entries.size());
  for (const auto& e : entries) {
    // An unchanged character keeps its figure, and with it the running animation. The moved entry
    // is erased so that it cannot match a second time.
    if (auto old = std::ranges::find_if(choices, [&](const CharacterChoice& c) { return c.shows(e); });
        old != choices.end()) {
      next.push_back(std::move(*old));
      choices.erase(old);
      continue;
    }
    // Tested before stand_places is indexed; an entry with a slot out of range gets no figure.
    if (e.slot >= slots) continue;
    const auto& place = stand_places[e.slot];
    const terrain::Terrain* ground = terrain ? &*terrain : nullptr;
    CharacterChoice c{e.name, e.level, e.appearance, e.slot, e.class_byte,
                      ch::Character::create(e.class_byte, stand_tile(place.x), stand_tile(place.y), 0, scene_map,
                                            ground)};
    if (e.appearance) {
      const auto gear = ch::decode_appearance(*e.appearance, e.class_byte);
      // Loaded before set_gear, which is handed the item models. Without a texture context this
      // step is skipped and the gear is still set.
      if (models) ch::load_item_models(player_models, *models, gear);
      c.character.set_gear(gear, player_models.items);
      // The list carries whether the worn items complete a set in the low
      // bit of byte 10, which the gear fields leave unused.
      c.character.full_set = ((*e.appearance)[10] & 1) != 0;
    }
    c.character.name = e.name;
    c.character.x = place.x;
    c.character.y = place.y;
    c.character.z = stand_height;
    c.character.heading = place.heading;
    c.character.showcase = true;
    next.push_back(std::move(c));
  }
  // Ends the life of the old elements, so pointers obtained from selected_choice must not be kept
  // across a call.
  choices = std::move(next);
  auto listed = [&](std::optional<std::uint8_t> s) {
    return s && std::ranges::any_of(choices, [&](const CharacterChoice& c) { return c.slot == *s; });
  };
  // A slot that has left the list can be neither selected nor hovered. One whose character was
  // merely rebuilt stays selected.
  if (!listed(selected)) selected.reset();
  if (!listed(hovered)) hovered.reset();
}

// Looks the slot up anew on each call and returns null when nothing is selected. The pointer leads
// into choices and holds until sync_list changes it.
const CharacterChoice* CharacterScene::selected_choice() const {
  if (!selected) return nullptr;
  auto it = std::ranges::find_if(choices, [&](const CharacterChoice& c) { return c.slot == *selected; });
  return it == choices.end() ? nullptr : &*it;
}

// Gives 3 when one character has reached delete_level_limit with a class byte below 0x60,
// otherwise 2. The result goes to the creation window's set_buttons.
std::uint64_t CharacterScene::creation_rule() const {
  const bool unlocked = std::ranges::any_of(
      choices, [](const CharacterChoice& c) { return c.level >= delete_level_limit && c.class_byte < 0x60; });
  return unlocked ? 3 : 2;
}

void CharacterScene::show_message(const text_table::TextTable& texts, std::uint16_t k) {
  struct Row {
    std::uint16_t kind;
    std::size_t text;
    BoxStyle style;
  };
  static constexpr std::array<Row, 8> rows{{{kind::create_failed, 1716, BoxStyle::Ok},
                                            {kind::slots_full, 396, BoxStyle::Ok},
                                            {kind::waiting, 471, BoxStyle::Plain},
                                            {kind::delete_question, 1712, BoxStyle::OkCancel},
                                            {kind::delete_code, 1713, BoxStyle::Code},
                                            {kind::deleted, 1714, BoxStyle::Ok},
                                            {kind::name_too_short, 390, BoxStyle::Ok},
                                            {kind::delete_level_too_high, 1711, BoxStyle::Ok}}};
  // Used for kinds without a row in the table, such as the failed deletion and the failed entry:
  // text 401 with an Ok button.
  Row row{k, 401, BoxStyle::Ok};
  for (const auto& r : rows) {
    if (r.kind == k) row = r;
  }
  std::string line(texts.get(row.text));
  if (k == kind::delete_question) {
    const auto* c = selected_choice();
    // The name is read at the moment the box opens; with nothing selected the placeholder becomes
    // empty.
    line = replace_all(std::move(line), "%s", c ? c->name : "");
  } else if (k == kind::delete_level_too_high) {
    line = replace_all(std::move(line), "%d", std::to_string(delete_level_limit));
  }
  message_box.open(std::move(line), k, row.style);
}

// A character exactly at the limit can no longer be deleted; the question appears only below it.
// With nothing selected no box opens.
void CharacterScene::ask_delete(const text_table::TextTable& texts) {
  const auto* c = selected_choice();
  if (!c) return;
  show_message(texts, c->level < delete_level_limit ? kind::delete_question : kind::delete_level_too_high);
}

void CharacterScene::apply_results(const text_table::TextTable& texts,
                                   std::span<const session::CharacterResult> results) {
  for (const auto& r : results) {
    if (const auto* d = std::get_if<cr::Deleted>(&r)) {
      // The selection goes only when the deletion succeeded, so after a refusal the player still
      // has the same character chosen.
      if (d->deleted) selected.reset();
      show_message(texts, d->deleted ? kind::deleted : kind::delete_failed);
    } else if (const auto* c = std::get_if<cr::Created>(&r)) {
      if (c->created) {
        // Closes the waiting box. The new character is not added here; its figure comes from
        // sync_list once the list names it.
        message_box.close();
        continue;
      }
      // Sets the creation window up again from the present characters, so the player can choose
      // anew after the refusal.
      char_make.set_buttons(creation_rule());
      if (auto text = refusal_text(*c)) {
        message_box.open(std::move(*text), kind::create_failed, BoxStyle::Ok);
      } else {
        show_message(texts, c->full ? kind::slots_full : kind::create_failed);
      }
    } else {
      // While this is set, input stops right after the system menu; a refused entry has to clear
      // it or the scene would stay unresponsive.
      entering = false;
      show_message(texts, kind::enter_failed);
    }
  }
}

// ---- input

CharacterSceneAction CharacterScene::input(const text_table::TextTable& texts, const FrameInput& in, float w,
                                           float h, sound::Sound& sound, float clock_ms) {
  // Read before the menu handles the input, because the click that closes it must not also reach
  // what lies beneath.
  const bool menu_active = system_menu.open || system_menu.counting_down();
  const auto answer = system_menu.input(texts, in, w, h, sound, clock_ms);
  if (menu_active) {
    switch (answer) {
      case ui::SystemMenuAnswer::ExitGame: return ca::ExitGame{};
      case ui::SystemMenuAnswer::JoinServer: return ca::BackToServerList{};
      case ui::SystemMenuAnswer::Options:
        logger().info("menu: the options window is not ported");
        return std::monostate{};
      case ui::SystemMenuAnswer::Nothing: return std::monostate{};
    }
  }
  if (entering) return std::monostate{};

  const bool free_slot = std::ranges::any_of(std::array<std::uint8_t, slots>{0, 1, 2, 3, 4}, [&](std::uint8_t s) {
    return std::ranges::none_of(choices, [&](const CharacterChoice& c) { return c.slot == s; });
  });
  // Points into choices, which stay unchanged throughout this method, so it can still be used
  // after a message box has been opened.
  const auto* chosen = selected_choice();
  button_row.create.enabled = free_slot ? 1 : 0;
  button_row.connect.enabled = button_row.remove.enabled = chosen ? 1 : 0;

  // An open box takes all the input, ahead of the creation window and the button row.
  if (message_box.is_open()) {
    const auto a = message_box.input(in, w, h, sound);
    // Deletion goes through one box in three stages: the question, then the code, then the waiting
    // text, at which point the request is returned.
    if (a == BoxAnswer::Ok && message_box.kind == kind::delete_question) {
      show_message(texts, kind::delete_code);
    } else if (a == BoxAnswer::Ok && message_box.kind == kind::delete_code) {
      if (chosen) {
        // Taken out before show_message opens the same box again for the waiting text.
        auto code = std::move(message_box.code.text);
        show_message(texts, kind::waiting);
        return ca::Delete{chosen->name, std::move(code)};
      }
      // The selected character may have left the list while the code was being typed; the box then
      // closes and nothing is sent.
      message_box.close();
    } else if (a != BoxAnswer::Nothing) {
      message_box.close();
    }
    return std::monostate{};
  }

  if (char_make.open) {
    auto r = char_make.input(in, w, h, sound);
    if (const auto* m = std::get_if<ui::char_make::ShowMessage>(&r)) {
      show_message(texts, m->kind);
    } else if (auto* c = std::get_if<ui::char_make::CreateRequest>(&r)) {
      // Stays up until the server answers: apply_results closes it on success or replaces it with
      // the reason.
      show_message(texts, kind::waiting);
      return ca::Create{std::move(c->name), c->class_index};
    }
    return std::monostate{};
  }

  switch (button_row.input(in, w, h, sound)) {
    case RowButton::Connect:
      if (chosen) return ca::Enter{chosen->name};
      break;
    case RowButton::Menu:
      // During a countdown the menu stays shut, so a choice already made cannot be changed from
      // here.
      if (!system_menu.counting_down()) system_menu.open = true;
      break;
    case RowButton::Create: char_make.set_buttons(creation_rule()); break;
    case RowButton::Delete: ask_delete(texts); break;
    case RowButton::Nothing: break;
  }
  return std::monostate{};
}

CharacterSceneAction CharacterScene::step(const text_table::TextTable& texts, const FrameInput& in, float w,
                                          float h, sound::Sound& sound, std::span<const ListEntry> list_entries,
                                          std::span<const session::CharacterResult> results, float clock_ms,
                                          texture::TextureContext* models) {
  // The list comes first, so the results and the input work on the characters that are now listed.
  sync_list(list_entries, models);
  apply_results(texts, results);

  // A window open at the start of the frame owns its keys: the Enter that confirms a box must not
  // also enter the game.
  if (message_box.is_open() || char_make.open || system_menu.open) return input(texts, in, w, h, sound, clock_ms);
  // Noted before input runs, so a countdown that ends in this very frame still blocks the keys
  // below.
  const bool counting = system_menu.counting_down();
  auto action = input(texts, in, w, h, sound, clock_ms);
  // The input may itself have opened a box in this frame, for instance through the delete button;
  // the keys and clicks below are then left alone.
  if (!std::holds_alternative<std::monostate>(action) || counting || entering || message_box.is_open()) {
    return action;
  }
  const auto* chosen = selected_choice();
  if (in.has_key(UiKeyKind::Enter) && chosen) {
    sound.play_effect(ui::click_sound, false);
    return ca::Enter{chosen->name};
  }
  if (in.has_key(UiKeyKind::Escape)) {
    sound.play_effect(ui::click_sound, false);
    if (!system_menu.counting_down()) system_menu.open = true;
    return action;
  }
  if (in.left_pressed) {
    // The band of the button row: at a height of 480 bottom is 453, so clicks from y 399 to 453
    // leave the selection as it is.
    const float bottom = std::floor(0.945f * h);
    const bool in_strip =
        in.mouse[0] >= 22 && in.mouse[0] <= w - 22 && in.mouse[1] >= bottom - 54 && in.mouse[1] <= bottom;
    if (in_strip) return action;
    // Each click disarms the pair, so of three quick clicks on a figure the second enters and the
    // third starts a new pair.
    const bool armed = std::exchange(click_armed, false);
    const bool soon = armed && clock_ms - click_time <= double_click_ms;
    // The figure under the mouse comes from the last draw, which is where pick runs.
    if (soon && hovered) {
      selected = hovered;
      if (const auto* c = selected_choice()) return ca::Enter{c->name};
      return action;
    }
    // A quick second click on empty ground is dropped, and the next click starts a new pair.
    if (soon) return action;
    click_armed = true;
    click_time = clock_ms;
    // A single click away from every figure clears the selection, since hovered is then empty.
    selected = hovered;
  }
  return action;
}

// ---- drawing

std::vector<NameLabel> CharacterScene::collect_name_labels(const gfx::DrawList& list) const {
  std::vector<NameLabel> labels;
  collect_name_labels(list, labels);
  return labels;
}

void CharacterScene::collect_name_labels(const gfx::DrawList& list, std::vector<NameLabel>& labels) const {
  // Filled in place so the frame's labels reuse last frame's storage.
  std::size_t n = 0;
  for (const auto& c : choices) {
    const auto& f = c.character;
    // The anchor lies 280 units above the figure's feet. A character whose point cannot be
    // projected gets no label, so there may be fewer labels than characters.
    if (auto p = pick::world_to_screen(camera, band, {list.logical_width, list.logical_height},
                                       {f.x, f.y, f.z + 280})) {
      if (n == labels.size()) labels.emplace_back();
      NameLabel& l = labels[n++];
      l.name.assign(c.name);
      l.point = {static_cast<float>(p->x), static_cast<float>(p->y)};
      l.level = c.level;
      l.class_byte = c.class_byte;
    }
  }
  // Cuts off what an earlier frame left: with five old labels and three filled now, the last two
  // go.
  labels.resize(n);
}

void CharacterScene::pick(const FrameInput& in, float w, float h) {
  hovered.reset();
  const auto ray = pick::mouse_ray(camera, band, {w, h}, in.mouse);
  if (!ray) return;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& c : choices) {
    const auto& f = c.character;
    // The box is 100 units wide but not centred, reaching 60 to the low side and 40 to the high
    // side, and it stands 120 high.
    if (!ray_hits_box(*ray, {f.x - 60, f.y - 60, f.z}, {f.x + 40, f.y + 40, f.z + 120})) continue;
    const float dx = f.x - camera.position[0], dy = f.y - camera.position[1], dz = f.z - camera.position[2];
    // The squared distance orders the figures just as well as the distance, so no root is needed.
    // Where boxes overlap, the figure nearest the camera wins.
    const float d = dx * dx + dy * dy + dz * dz;
    if (d < best) {
      best = d;
      hovered = c.slot;
    }
  }
}

void CharacterScene::draw(text::Fonts& fonts, const text_table::TextTable& texts, const FrameInput& in,
                          gfx::DrawList& list, float clock_ms) {
  const float w = list.logical_width, h = list.logical_height;
  list.push_ui_view();
  for (std::size_t k = 0; k < backgrounds.size(); ++k) {
    // The two pictures stand side by side from x 0 and 320; one that did not load leaves its half
    // empty.
    if (const auto& b = backgrounds[k]) {
      list.push_quad(b->id, gfx::state::opaque_culled, gfx::Rect{320.0f * static_cast<float>(k), 25, 320, 320},
                     gfx::Rect{0, 0, 1, 1}, draw::white);
    }
  }
  const auto view_projection = camera.view_projection(band_aspect(w, h));
  list.push_view(band, view_projection);

  for (auto& c : choices) {
    c.character.z = stand_height;
    // The selected figure alone is lit. An empty selection compares unequal to every slot, so then
    // none is.
    const bool lit = selected == c.slot;
    c.character.light = lit ? ch::Vec3{1, 1, 1} : ch::Vec3{0, 0, 0};
  }
  // Zero when no tick has run since the last frame, and above one when several have.
  const auto ticks = std::exchange(ticks_since_frame, 0);
  const terrain::Terrain* ground = terrain ? &*terrain : nullptr;
  if (terrain) {
    // The visible area on the ground is a fixed shape for this scene; only its view projection is
    // taken from the current camera.
    auto volume = camera::character_scene_quad();
    volume.view_projection = view_projection;
    terrain::draw(*terrain, list, volume, clock_ms);
    if (objects) objects->draw(list, ground, volume, random, effects, &model_effects, clock_ms, ticks);
  }
  for (const auto& c : choices) {
    ch::CharacterEffects fx{effects, model_effects, random, clock_ms, ticks, tick_count,
                            EntityKey{entity_kind::player, c.slot}, nullptr};
    const auto args = ch::draw_args(c.character, clock_ms, std::nullopt, false, c.slot == 0);
    ch::Character::draw(player_models, scratch, list, ground, scene_map, hovered == c.slot, args, &fx);
  }
  const gfx::Mat4 view = camera.view_matrix();
  effects.draw_joints(list, clock_ms);
  effects.draw_sprite_requests(list, view);
  effects.draw(list, view, clock_ms, 0);
  // Nothing here plays them or moves model effects: without this they
  // would pile up for as long as the scene is shown.
  effects.sounds.clear();
  effects.model_moves.clear();
  // Runs after the figures are drawn, so a change of hover shows in the highlight and in clicks
  // from the next frame on.
  pick(in, w, h);

  collect_name_labels(list, name_labels);
  draw_name_labels(button_row, fonts, texts, list, name_labels);
  // What is drawn later lies on top, which matches the input order: the system menu above the
  // message box, and that above the creation window and the buttons.
  button_row.draw(in, list);
  char_make.draw_preview(list);
  char_make.draw(fonts, texts, in, list, clock_ms);
  message_box.draw(fonts, in, list, clock_ms);
  system_menu.draw(fonts, texts, in, list);
}

CharacterSceneAction CharacterScene::frame(Ctx& ctx, text::Fonts& fonts, const text_table::TextTable& texts,
                                           const FrameInput& in, gfx::DrawList& list,
                                           std::span<const ListEntry> list_entries,
                                           std::span<const session::CharacterResult> results, float clock_ms) {
  auto tc = ctx.texture_context();
  // The step runs before the drawing, so a new selection or an opened box is visible in the same
  // frame.
  auto action = step(texts, in, list.logical_width, list.logical_height, ctx.sound, list_entries, results, clock_ms,
                     &tc);
  draw(fonts, texts, in, list, clock_ms);
  return action;
}

// ---- the application's scene

void SceneHost::frame(app::SceneFrame& f, app::SceneRequests& requests) {
  using Status = zarn_client::client::ConnectionStatus::Kind;
  // Stays empty in every state but the character choice; sync_list then removes all figures along
  // with the selection.
  std::span<const ListEntry> entries;
  if (f.view && f.view->status.kind == Status::ChoosingCharacter) entries = f.view->status.characters;
  requests.character =
      scene_->frame(f.ctx, f.fonts, f.texts, f.input, f.list, entries, f.character_results, f.clock_ms);
}

std::unique_ptr<app::Scene> make_scene(Ctx& ctx) { return std::make_unique<SceneHost>(CharacterScene::create(ctx)); }

}  // namespace zarn_3d::scenes::character
