// The interface's share of the world frame: the records it reads, its
// input and clicks turned into requests, the windows kept in step with the
// view, guild marks, and the two result queues of the session. It runs
// between the events and the hero's own input, and draws last.

#include <algorithm>
#include <cstdlib>

#include <zarn_3d/gfx/render/draw.hpp>
#include <zarn_3d/app/ui/interface/items/item_models.hpp>
#include <zarn_3d/app/ui/interface/world_feed.hpp>

#include <zarn_3d/app/scenes/world/interface_links.hpp>
#include <zarn_3d/app/ui/interface/windows/mix_answers.hpp>
#include <zarn_3d/app/ui/interface/world_hookups.hpp>
#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace client = zarn_client::client;
namespace ui_if = ui::interface;

namespace {

std::optional<client::WindowKind> window_kind_value(std::uint8_t kind) {
  if (kind > static_cast<std::uint8_t>(client::WindowKind::GuildMaster)) return std::nullopt;
  return static_cast<client::WindowKind>(kind);
}

constexpr std::array<std::array<std::uint8_t, 3>, 16> mark_palette{{{0, 0, 0},
                                                                    {0, 0, 0},
                                                                    {128, 128, 128},
                                                                    {255, 255, 255},
                                                                    {255, 0, 0},
                                                                    {255, 128, 0},
                                                                    {255, 255, 0},
                                                                    {128, 255, 0},
                                                                    {0, 255, 0},
                                                                    {0, 255, 128},
                                                                    {0, 255, 255},
                                                                    {0, 128, 255},
                                                                    {0, 0, 255},
                                                                    {128, 0, 255},
                                                                    {255, 0, 255},
                                                                    {255, 0, 128}}};

}  // namespace

// ---- rules ----

texture::DecodedImage guild_mark_picture(const std::array<std::uint8_t, 64>& mark) {
  texture::DecodedImage image;
  image.width = image.height = 8;
  image.alpha = true;
  image.pixels.reserve(64 * 4);
  for (const std::uint8_t b : mark) {
    const auto& c = mark_palette[b & 15];
    image.pixels.insert(image.pixels.end(), {c[0], c[1], c[2], static_cast<std::uint8_t>(b == 0 ? 0 : 255)});
  }
  return image;
}

std::string guild_mark_texture_name(std::uint32_t number) { return fmt::format("zarn-3d guild mark {}", number); }

void inventory_list_into(const client::WorldView& view, std::vector<zarn_client::SlotItem>& out) {
  out.clear();
  for (const auto& [slot, item] : view.inventory) out.push_back({slot, item});
}

std::span<const zarn_client::SlotItem> WorldScene::view_inventory(const client::WorldView& view,
                                                                  std::vector<zarn_client::SlotItem>& out) const {
  inventory_list_into(view, out);
  return out;
}

// ---- what the interface reads ----

ui_if::HudStatus WorldScene::build_hud_status(const client::WorldView* view) const {
  const client::HeroState* in_play = view && view->hero ? &*view->hero : nullptr;
  std::uint8_t x = 0, y = 0;
  if (hero) {
    x = hero->tile.x;
    y = hero->tile.y;
  } else if (free_camera) {
    x = ui_if::world_feed::shown_tile((*free_camera)[0]);
    y = ui_if::world_feed::shown_tile((*free_camera)[1]);
  }
  // Without a hero the free camera's tile is the one the bar speaks of,
  // safe zone and all.
  const bool safe = hero ? hero_in_safe_zone()
                         : terrain && (terrain->attrs[std::size_t{y} * 256 + x] & terrain::tile_attr::safe_zone) != 0;
  return ui_if::world_feed::frame_status(in_play, demo_interface, x, y, safe);
}

ui_if::HeroSkills WorldScene::build_hero_skills(const client::WorldView* view) const {
  const bool has_raven =
      std::ranges::any_of(ravens.ravens, [](const raven::Raven& r) { return r.owner.kind == 0; });
  // The view's hero, else the offline stand-in: skills, hotkeys, energy and
  // level all come from the one record, so the bar shows both alike.
  const client::HeroState* record = view && view->hero ? &*view->hero : offline_hero ? &*offline_hero : nullptr;
  ui_if::HeroSkills out;
  if (record) out = ui_if::hookups::hero_skills(*record, has_raven, map_number);
  // Every class byte from 128 up commands a raven, past the last class too.
  out.can_command = objects::class_code(record ? record->class_byte : hero ? hero->class_byte : 0) == 4;
  out.has_raven = has_raven;
  return out;
}

// ---- across a map change ----

app::KeptInterface WorldScene::take_kept_interface() { return app::KeptInterface{interface.take_kept()}; }

void WorldScene::restore_kept_interface(app::KeptInterface kept) {
  if (kept.parts) interface.restore_kept(std::move(*kept.parts));
}

// ---- the chat ----

void WorldScene::chat_phase(const FrameArgs& a) {
  hud_status = build_hud_status(a.view);
  // Lines are laid out by the font; without one they wait.
  if (!a.fonts) return;
  static const text_table::TextTable no_texts;
  const auto& texts = a.texts ? *a.texts : no_texts;
  const float width = a.list.logical_width;
  // The frame's chat lines, whispers and notices, then what the world had
  // to say itself, then the events the scene made.
  interface.apply_chat_events(a.events, hud_status.level, *a.fonts, width);
  if (!system_messages.empty())
    interface.apply_chat_events(system_events(std::exchange(system_messages, {}), texts), hud_status.level, *a.fonts,
                                width);
  if (!pending_events.empty())
    interface.apply_chat_events(std::exchange(pending_events, {}), hud_status.level, *a.fonts, width);
}

// ---- the phase ----

void WorldScene::run_interface_phase(const FrameArgs& a, Requests* net) {
  static const text_table::TextTable no_texts;
  const auto& texts = a.texts ? *a.texts : no_texts;
  const client::WorldView* view = a.view;
  // Requests need a view: offline they are dropped.
  Requests* const send = view ? net : nullptr;
  const std::array<float, 2> screen{a.list.logical_width, a.list.logical_height};
  const auto& table = player_models.items;
  const bool with_hero = view && view->hero;
  const std::string hero_name = with_hero ? view->hero->name : std::string{"勇者"};

  // 1. the records the interface reads
  hud_status = build_hud_status(view);
  const auto skills = build_hero_skills(view);
  std::span<const zarn_client::SlotItem> bag = with_hero ? view_inventory(*view, scratch_.phase_items)
                                                         : std::span<const zarn_client::SlotItem>{offline_inventory};
  const std::uint32_t money = with_hero ? view->hero->zen : offline_money;
  const auto summary = ui_if::HeroSummary::build(hud_status.level, hud_status.hero_class, money, bag);

  // 2. input, after the hit test the hero's input reads
  mouse_on_interface = ui_if::interface_hit_test(interface, screen, a.input, skills);
  ui_if::hold_presses(interface, a.input, mouse_on_interface);
  // What the interface covers, the world's clicks and hover leave alone.
  mouse_over_interface = mouse_on_interface;
  auto result = interface.input(a.input, screen, skills, summary, texts);
  // The frame's keys were typed when a field had them at any point of the
  // input (the line sent with Enter closes the bar in the same frame).
  text_field_focus = interface.keys_typed || interface.text_field_focused();
  // N on a map whose ground did not load shows nothing: say why, once a press.
  if (result.minimap_toggled != 0 && interface.minimap.shown != 0 && !interface.minimap_texture)
    logger().info("map {} has no minimap: its terrain did not load", map);

  // 3. the pause of held actions, then the window the player closed
  if (result.hold != 0) {
    repeat_ticks = 0;
    if (result.hold != 1) action_wait = 6;
  }
  if (send && result.report_window != ui_if::window_kind::none) {
    if (const auto kind = window_kind_value(result.report_window)) send->close_window(*kind);
  }

  // 4, 5. the chat line and the command line the interface sends itself;
  // the options the player changed go to the application, which applies
  // and saves them.
  apply_input_links(result, chat_context(view), interface, texts, send, a.clock_ms, move_command_sent, requests);

  // 6, 8. the system menu, the view options and the auto attack
  if (result.menu_action != 3 && result.menu_action != 255)
    requests.menu = static_cast<app::MenuAction>(result.menu_action);
  if (result.view) apply_view_options(*result.view);
  if (result.auto_attack != 2) {
    auto_attack = result.auto_attack;
    if (auto_attack == 0) auto_attack_mode = 2;
    requests.auto_attack = auto_attack != 0;
  }

  // 9. party actions
  if (send && result.party) {
    std::visit(
        [&](const auto& p) {
          using P = std::decay_t<decltype(p)>;
          if constexpr (std::is_same_v<P, ui_if::party_request::AskParty>) {
            send->ask_party();
          } else if constexpr (std::is_same_v<P, ui_if::party_request::AnswerInvitation>) {
            send->answer_party(true);
          } else {
            if (p.name != hero_name) {
              send->kick_from_party(p.name);
            } else {
              send->leave_party();
            }
          }
        },
        *result.party);
  }

  // 10. guild actions
  if (send && result.guild) {
    std::visit(
        [&](const auto& g) {
          using G = std::decay_t<decltype(g)>;
          namespace gr = ui_if::guild_request;
          if constexpr (std::is_same_v<G, gr::BeginGuild>) send->begin_guild();
          else if constexpr (std::is_same_v<G, gr::LeaveMaster>) send->leave_guild_master();
          else if constexpr (std::is_same_v<G, gr::MakeGuild>) send->make_guild(g.name, g.mark);
          else if constexpr (std::is_same_v<G, gr::AskGuildList>) send->ask_guild_list();
          else if constexpr (std::is_same_v<G, gr::AnswerJoin>) send->answer_guild_request(g.accept);
          else if constexpr (std::is_same_v<G, gr::LeaveGuild>) send->command("/退盟");
          else send->command("/解散战盟");
        },
        *result.guild);
  }

  // 11. the hero faces the guild master while naming the guild
  if (const auto* g = std::get_if<ui_if::dialog::GuildMaster>(&interface.dialog); g && g->naming && hero)
    hero->heading = 112.5f;

  // 12. the party
  {
    std::vector<ui_if::PartyMember> members;
    std::optional<std::string> invitation;
    const auto in_scene = [&](std::string_view name) {
      return std::ranges::any_of(players, [&](const auto& p) { return p.second.name == name; });
    };
    if (view) {
      members = ui_if::hookups::party_members(view->party, in_scene, hero_name, hero.has_value());
      invitation = view->party_asker;
    } else {
      members = ui_if::hookups::party_members(offline_party, in_scene, hero_name, hero.has_value());
    }
    if (members.empty() && party_size != 0) interface.push_text(502);
    party_size = members.size();
    interface.set_party(std::move(members), invitation, hero_name);
  }

  // 13, 14. the guild and the marks
  sync_guild(a, view, send, texts);

  // 15. the dialogs that follow the view
  if (view) {
    if (view->warehouse) {
      interface.set_warehouse_items(view->warehouse->items, view->warehouse->zen);
    } else {
      interface.set_warehouse_items(std::nullopt, 0);
    }
    // The chaos and harmony box, the trainer's box with the pets' levels
    // and the money the mix and the restore weigh prices against.
    ui_if::refresh_mix_windows(interface, *view, table);
    const auto answer = interface.sync_trade(view->trade ? &*view->trade : nullptr, view->trade_asker);
    if (send && answer.kind() == ui_if::action::answer_trade) send->answer_trade((answer.byte1() & 1) != 0);
  } else if (offline_trade) {
    interface.sync_trade(&*offline_trade, std::nullopt);
  }

  // 16. the click and its action
  const auto action = interface.click(a.input, screen, bag, table, hud_status, texts);
  // Closing a trade, or a click that closed a box, pauses the world's next
  // action; the press itself stays the interface's while it is held.
  const bool box_closed = std::exchange(interface.box_closed, std::uint8_t{0}) != 0;
  if (box_closed || (action.kind() == ui_if::action::close_window && action.byte1() == ui_if::window_kind::trade)) {
    repeat_ticks = 0;
    action_wait = 6;
  }
  if (send) {
    send_action(*send, action);
  } else if (!view) {
    offline_action(action, texts);
  }

  // 18. the item moves that finished
  if (send) {
    for (const auto outcome : send->take_item_moves()) {
      if (interface.carry_check == ui_if::carry_check::pending) interface.carry_check = ui_if::carry_check::drop;
      if (outcome == session::ItemMoveOutcome::Settled) sounds.push_back(29);
      if (outcome == session::ItemMoveOutcome::Jewel) sounds.push_back(69);
    }
    // 19. the NPC windows that answered
    for (const auto& record : send->take_npc_windows()) {
      apply_npc_window(record, texts);
      // The shop's goods are drawn by their models, which nothing else loads.
      if (const auto* shop = std::get_if<ui_if::dialog::Shop>(&interface.dialog)) {
        for (const auto& i : shop->items) load_window_item_model(a.ctx.texture_context(), i.item);
      }
    }
  }

  // The party member a party buff would reach, for the hero's input.
  party_target = interface.party_member_at(screen, a.input, hud_status.hero_class, skills);
}

void WorldScene::apply_view_options(const ui_if::options::answer::View& v) {
  camera_target_distance = v.camera_distance;
  view_range = v.view_range;
  // The free camera switched off puts the camera back behind the hero at
  // once, and forgets a drag under way.
  if (camera_drag && !v.free_view) {
    drag = DragState{};
    camera_yaw = 0;
    camera_pitch.reset();
  }
  camera_drag = v.free_view;
}

ChatContext WorldScene::chat_context(const client::WorldView* view) const {
  ChatContext c;
  c.map = map;
  c.hero_level = view && view->hero ? view->hero->level : hero_level;
  if (hover.target_kind == entity_kind::player && hero) {
    const auto p = players.find(hover.target_id);
    if (p != players.end() && std::abs(int{p->second.tile.x} - int{hero->tile.x}) <= 1 &&
        std::abs(int{p->second.tile.y} - int{hero->tile.y}) <= 1)
      c.trade_partner = hover.target_id;
  }
  c.in_others_party =
      view && !view->party.empty() && (!view->hero || view->party.front().name != view->hero->name);
  c.guild_status = view ? view->guild_role : offline_guild_status;
  c.find_partner = [this]() -> std::optional<std::uint16_t> {
    const auto [found, partner] = find_partner();
    return found ? std::optional<std::uint16_t>{partner} : std::nullopt;
  };
  c.player_name = [this](std::uint16_t id) -> std::optional<std::string> {
    const auto p = players.find(id);
    return p == players.end() ? std::nullopt : std::optional<std::string>{p->second.name};
  };
  return c;
}

void WorldScene::sync_guild(const FrameArgs& a, const client::WorldView* view, Requests* send,
                            const text_table::TextTable& texts) {
  std::optional<ui_if::GuildSnapshot> snapshot;
  std::uint8_t status = offline_guild_status;
  std::uint32_t number = 0;
  const std::map<std::uint32_t, client::GuildMark>* known = nullptr;
  if (view) {
    status = view->guild_role;
    number = view->guild_number;
    snapshot = ui_if::hookups::guild_snapshot(*view);
    known = &view->guild_marks;
  } else if (offline_guild) {
    status = offline_guild->role;
    number = offline_guild->number;
    snapshot = offline_guild_snapshot();
    known = &offline_guild->marks;
  }
  guild_snapshot = snapshot;
  const auto answer = interface.set_guild(std::move(snapshot), view ? view->guild_asker : std::nullopt, texts);
  if (send && answer != 2) send->answer_guild_request(answer == 1);

  // The marks: uploaded once per guild, again only when the bytes change.
  if (known) {
    for (const auto& [guild, seen] : *known) {
      const auto have = guild_marks.find(guild);
      if (have != guild_marks.end() && have->second.mark == seen.mark) continue;
      const auto id = texture::upload_named_texture(a.ctx.textures, a.ctx.gfx, guild_mark_texture_name(guild),
                                                    guild_mark_picture(seen.mark), 0, 0);
      guild_marks.insert_or_assign(guild, GuildMarkTexture{seen.mark, id});
    }
  }
  const auto mark_of = [&](std::uint32_t guild) -> std::optional<gfx::TextureId> {
    const auto it = guild_marks.find(guild);
    if (it == guild_marks.end()) return std::nullopt;
    return it->second.texture;
  };
  if (hero) hero->guild_mark = status != 2 ? mark_of(number) : std::nullopt;
  for (auto& [id, p] : players) {
    const auto member = guild_members.find(id);
    p.guild_mark = member != guild_members.end() ? mark_of(member->second.first) : std::nullopt;
  }
}

std::optional<ui_if::GuildSnapshot> WorldScene::offline_guild_snapshot() const {
  if (!offline_guild || offline_guild->role == 2) return std::nullopt;
  const auto& g = *offline_guild;
  ui_if::GuildSnapshot out;
  if (const auto it = g.marks.find(g.number); it != g.marks.end()) {
    out.name = it->second.name;
    out.mark = it->second.mark;
  }
  for (const auto& m : g.guild.members) out.members.push_back({m.name, m.a, m.b, static_cast<std::uint8_t>(m.c)});
  out.score = g.guild.value;
  out.is_master = g.role == 1 ? 1 : 0;
  out.member_limit = ui_if::guild_member_limit(hud_status.level, hud_status.hero_class == 4, hud_status.command);
  return out;
}

void WorldScene::send_action(Requests& send, ui_if::InterfaceAction action) {
  namespace act = ui_if::action;
  const std::uint8_t a = action.byte1(), b = action.byte2(), c = action.byte3();
  switch (action.kind()) {
    case act::move_item: send.move_item(a, b); break;
    case act::jewel: send.jewel_on_item(a, b); break;
    case act::use_item: send.use_item(a); break;
    case act::add_point:
      // Only the five stats exist; a stray byte must not become a sixth.
      if (a <= static_cast<std::uint8_t>(zarn_client::Stat::Command)) send.add_point(static_cast<zarn_client::Stat>(a));
      break;
    case act::buy: send.buy(a); break;
    case act::sell: send.sell(a); break;
    case act::store: send.store(a, b); break;
    case act::take_warehouse: send.take(a, b); break;
    case act::shift_warehouse: send.shift(a, b); break;
    case act::chaos_put: send.chaos_put(a, b); break;
    case act::chaos_take: send.chaos_take(a, b); break;
    case act::chaos_shift: send.chaos_shift(a, b); break;
    case act::mix: send.mix(a); break;
    case act::pet_put: send.pet_put(a, b); break;
    case act::pet_take: send.pet_take(a, b); break;
    case act::pet_shift: send.pet_shift(a, b); break;
    case act::revive_pet: send.revive(a); break;
    case act::restore_pet: send.restore_pet((a & 1) != 0); break;
    case act::repair:
      // Bit 0 of a: one item (at b) rather than all worn ones; c: from the
      // inventory's own button, away from a smith.
      send.repair((a & 1) ? std::optional<std::uint8_t>{b} : std::nullopt, (c & 1) != 0);
      break;
    case act::close_window:
      if (const auto kind = window_kind_value(a)) send.close_window(*kind);
      break;
    case act::enter_square: send.enter_square_run(a, b); break;
    case act::enter_castle: send.enter_castle_run(a, b); break;
    case act::ask_fortress_time: send.ask_fortress_time(a); break;
    case act::enter_fortress: send.enter_fortress_run(a); break;
    case act::answer_trade: send.answer_trade((a & 1) != 0); break;
    case act::trade_put: send.trade_put(a, b); break;
    case act::trade_take: send.trade_take(a, b); break;
    case act::offer_zen: send.offer_zen(action.amount()); break;
    case act::confirm_trade: send.confirm_trade((a & 1) != 0); break;
    default: break;
  }
}

void WorldScene::offline_action(ui_if::InterfaceAction action, const text_table::TextTable& texts) {
  namespace act = ui_if::action;
  const std::uint8_t a = action.byte1(), b = action.byte2();
  const auto at = [&](std::uint8_t slot) {
    return std::ranges::find_if(offline_inventory, [&](const zarn_client::SlotItem& s) { return s.slot == slot; });
  };
  switch (action.kind()) {
    case act::move_item:
      if (const auto it = at(a); it != offline_inventory.end()) it->slot = b;
      break;
    case act::jewel:
      if (const auto it = at(a); it != offline_inventory.end()) offline_inventory.erase(it);
      break;
    case act::close_window:
      // Nobody is there to end the trade: closing its window ends it.
      if (a == ui_if::window_kind::trade && offline_trade) {
        offline_trade.reset();
        interface.sync_trade(nullptr, std::nullopt);
      }
      break;
    case act::use_item:
      if (const auto it = at(a); it != offline_inventory.end()) {
        // The count of a stack is its durability byte, decoded and on the wire alike.
        if (it->item.durability < 2) {
          offline_inventory.erase(it);
        } else {
          --it->item.durability;
          it->item.wire[2] = it->item.durability;
        }
      }
      break;
    default:
      break;
  }
  // Nobody answers offline: a move is done as soon as it is asked for, and
  // the fortress is open with nobody in it.
  if (ui_if::is_item_move(action.kind()) && interface.carry_check == ui_if::carry_check::pending)
    interface.carry_check = ui_if::carry_check::drop;
  if (action.kind() == act::ask_fortress_time) ui_if::world_feed::answer_fortress_offline(interface, texts);
}

void WorldScene::apply_npc_window(const session::NpcWindowResult& record, const text_table::TextTable& texts) {
  namespace nw = session::npc_window;
  // The entry answers and the fortress time fill the event-run boxes.
  if (ui_if::world_feed::hand_in_answer(interface, record, texts)) return;
  // The chaos machine, the trainer and the harmony window open and end
  // their jobs through their own answers.
  if (ui_if::apply_mix_answer(interface, record, player_models.items, texts)) return;
  std::visit(
      [&](const auto& r) {
        using R = std::decay_t<decltype(r)>;
        if constexpr (std::is_same_v<R, nw::ShopOpened>) {
          const auto m = monsters.find(r.npc);
          interface.open_shop(r.items, r.npc, m != monsters.end() ? m->second.class_row.class_number : 0);
        } else if constexpr (std::is_same_v<R, nw::WarehouseOpened>) {
          interface.open_warehouse(r.npc);
        } else if constexpr (std::is_same_v<R, nw::NpcAnswered>) {
          using Kind = client::SpeakAnswer::Kind;
          if (r.answer.kind == Kind::GuildMaster) {
            interface.open_guild_master();
          } else if (r.answer.kind == Kind::Window) {
            if (r.answer.window == 4) interface.open_square_entry();
            if (r.answer.window == 6) interface.open_castle_entry();
          }
        } else if constexpr (std::is_same_v<R, nw::FortressEntryAnswer>) {
          // Whatever the answer, the dialogs close.
          if (!std::holds_alternative<std::monostate>(interface.dialog)) interface.drop_dialog();
          interface.flags = {};
        } else if constexpr (std::is_same_v<R, nw::Bought>) {
          if (auto* shop = std::get_if<ui_if::dialog::Shop>(&interface.dialog)) shop->buy_pending = false;
          sounds.push_back(29);
        } else if constexpr (std::is_same_v<R, nw::BuyFailed>) {
          if (auto* shop = std::get_if<ui_if::dialog::Shop>(&interface.dialog)) shop->buy_pending = false;
        } else if constexpr (std::is_same_v<R, nw::Repaired>) {
          if (r.zen != 0) sounds.push_back(37);
        }
        // A fortress time answer's lines, a refused window and a sale
        // change nothing here.
      },
      record);
}

// ---- drawing ----

void WorldScene::draw_interface(const FrameArgs& a) {
  if (a.fonts) {
    static const text_table::TextTable no_texts;
    const auto& texts = a.texts ? *a.texts : no_texts;
    const std::array<float, 2> screen{a.list.logical_width, a.list.logical_height};
    const bool with_hero = a.view && a.view->hero;
    std::span<const zarn_client::SlotItem> bag = offline_inventory;
    if (with_hero) bag = view_inventory(*a.view, scratch_.drawn_items);
    const std::uint32_t money = with_hero ? a.view->hero->zen : offline_money;
    const std::string_view name = with_hero ? std::string_view{a.view->hero->name} : std::string_view{"勇者"};
    ui_if::item_models::ItemModelDrawer models{.models = player_models,
                                               .shared = player_models.player ? &*player_models.player : nullptr,
                                               .pose = scratch,
                                               .random = random};
    interface.draw(a.list, *a.fonts, texts, a.input, screen, hud_status, bag, money, player_models.items, name,
                   a.clock_ms, &models, build_hero_skills(a.view));
  }
  for (const auto id : std::exchange(interface.sounds, {}))
    a.ctx.sound.play_effect(static_cast<std::uint16_t>(id), false);
}

}  // namespace zarn_3d::scenes::world
