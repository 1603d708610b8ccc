// The development samples of the offline world: a full bag, chat and the
// hero's skills with their hotkeys (--demo-interface), an open trade
// (--demo-trade), a party (--demo-party) and a guild (--demo-guild), put
// into the scene's offline stand-ins so the interface shows its windows
// filled without a server. Only item codes the demo data names are used.

#include <zarn_3d/gfx/creatures/character.hpp>

#include "internal.hpp"

namespace zarn_3d::scenes::world {

namespace {

namespace client = zarn_client::client;

// An item record as the server would send it: the level in byte 1's bits
// 3 to 6, the durability (a stack's count) in byte 2, the group in byte
// 5's high half.
zarn_client::SlotItem sample_item(std::uint8_t slot, std::uint8_t group, std::uint8_t index,
                                  std::uint8_t level = 0, std::uint8_t durability = 20) {
  zarn_client::WireItem wire{};
  wire[0] = index;
  wire[1] = static_cast<std::uint8_t>((level & 15) << 3);
  wire[2] = durability;
  wire[5] = static_cast<std::uint8_t>(group << 4);
  return {slot, zarn_client::ItemData::from_wire(wire)};
}

// The bag's slot of a cell: 12 + row x 8 + column.
constexpr std::uint8_t bag(std::uint8_t column, std::uint8_t row) {
  return static_cast<std::uint8_t>(12 + row * 8 + column);
}

std::vector<zarn_client::SlotItem> sample_inventory() {
  return {
      // Worn: a swordsman's sword and shield, the full set of index 28, a
      // cape, a horn and two rings.
      sample_item(0, 0, 0, 7),
      sample_item(1, 6, 0, 3),
      sample_item(2, 7, 28, 5),
      sample_item(3, 8, 28, 5),
      sample_item(4, 9, 28, 5),
      sample_item(5, 10, 28, 5),
      sample_item(6, 11, 28, 5),
      sample_item(7, 13, 30),
      sample_item(8, 13, 4),
      sample_item(10, 13, 8),
      sample_item(11, 13, 8),
      // The bag: spare arms and light armour, potions and jewels, laid out
      // so that no two cover the same cell.
      sample_item(bag(0, 0), 1, 6, 2),
      sample_item(bag(2, 0), 2, 14),
      sample_item(bag(3, 0), 7, 10),
      sample_item(bag(5, 0), 8, 10),
      sample_item(bag(3, 2), 9, 10),
      sample_item(bag(7, 0), 14, 0, 0, 3),
      sample_item(bag(7, 1), 14, 0, 0, 1),
      sample_item(bag(0, 3), 14, 13, 0, 1),
      sample_item(bag(1, 3), 14, 14, 0, 1),
      sample_item(bag(2, 3), 14, 16, 0, 1),
      sample_item(bag(5, 3), 12, 15, 0, 1),
      sample_item(bag(6, 3), 14, 22, 0, 1),
  };
}

// One line of every kind the chat shows: the player's own kinds by their
// leading marks, a whisper, a system line, and a notice over the world.
std::vector<client::ClientEvent> sample_chat() {
  namespace ev = client::event;
  return {
      ev::Chat{"红头发", "大家好,今天天气不错"},
      ev::Chat{"远方客", "~队伍集合,准备出发"},
      ev::Chat{"红头发", "@战盟今晚有活动"},
      ev::Chat{"远方客", "@@盟友们一起来吧"},
      ev::Whisper{"小法师", "你好,能帮我一下吗"},
      ev::ServerNotice{"欢迎来到演示世界"},
      ev::ServerLine{"服务器将在十分钟后维护"},
  };
}

// A level-30 swordsman as the view would publish it: the swordsman's blows
// and its party skill, four of them on digit keys. The first in the list,
// which a fresh bar holds in hand, has a key too.
zarn_client::client::HeroState sample_hero(const std::string& name) {
  zarn_client::client::HeroState h;
  h.name = name;
  h.level = 30;
  h.class_byte = 32;
  h.strength = 118;
  h.agility = 46;
  h.vitality = 70;
  h.energy = 20;
  h.skills = {19, 20, 21, 22, 23, 41, 48};
  h.skill_keys = {0, 22, 41, 48, 0, 19, 0, 0, 0, 0};
  return h;
}

zarn_client::TradeView sample_trade() {
  zarn_client::TradeView t("红头发", 40);
  t.put_theirs(0, sample_item(0, 14, 13, 0, 1).item);
  t.put_theirs(1, sample_item(1, 14, 14, 0, 1).item);
  t.put_theirs(2, sample_item(2, 0, 0, 9).item);
  t.put_ours(0, sample_item(0, 14, 16, 0, 1).item);
  t.put_ours(2, sample_item(2, 6, 0, 3).item);
  t.their_zen = 50000;
  t.our_zen = 12000;
  t.their_confirm = 1;
  return t;
}

// A two-colour mark: a frame of one colour around a cross of another.
std::array<std::uint8_t, 64> sample_mark(std::uint8_t edge, std::uint8_t middle) {
  std::array<std::uint8_t, 64> m{};
  for (std::size_t y = 0; y < 8; ++y) {
    for (std::size_t x = 0; x < 8; ++x) {
      const bool border = x == 0 || y == 0 || x == 7 || y == 7;
      const bool cross = x == 3 || x == 4 || y == 3 || y == 4;
      m[y * 8 + x] = border ? edge : cross ? middle : 0;
    }
  }
  return m;
}

constexpr std::uint32_t our_guild = 1, other_guild = 2;

}  // namespace

void WorldScene::add_demo_samples(Ctx& ctx, const start::StartOptions& options) {
  const std::string hero_name = "勇者";
  if (options.demo_interface) {
    offline_inventory = sample_inventory();
    offline_money = 1234567;
    offline_hero = sample_hero(hero_name);
    auto lines = sample_chat();
    pending_events.insert(pending_events.end(), std::make_move_iterator(lines.begin()),
                          std::make_move_iterator(lines.end()));
    // No server event carries a refusal line: it waits in the interface's
    // own queue.
    interface.message_queue.push_back({"背包空间不足", 2});
  }
  if (options.demo_trade) offline_trade = sample_trade();
  if (options.demo_party) {
    // We lead: the hero's row comes first.
    const auto at = options.offline.value_or(args::OfflineSpot{});
    const auto x = static_cast<std::uint8_t>(at.x), y = static_cast<std::uint8_t>(at.y);
    offline_party = {{hero_name, 110, 220, {at.map, x, y}, 5},
                     {"红头发", 150, 200, {at.map, x, y}, 7},
                     {"远方客", 54, 180, {at.map, x, y}, 3}};
    set_character_name(0x4000, "红头发");
    set_character_name(0x4001, "远方客");
  }
  if (options.demo_guild) {
    OfflineGuild g;
    g.number = our_guild;
    g.role = 1;
    g.marks[our_guild] = {"演示盟", sample_mark(6, 4)};
    g.marks[other_guild] = {"天织", sample_mark(3, 12)};
    // Online, offline, online; the master first.
    g.guild.members = {{hero_name, 1, 0, ui::interface::guild_title::master, 0},
                       {"红头发", 1, 0, ui::interface::guild_title::assistant, 0},
                       {"小法师", 0, 0, 0, 0},
                       {"恶魔猎手", 1, 1, ui::interface::guild_title::battle_master, 0}};
    g.guild.value = 2750;
    offline_guild = std::move(g);
    offline_guild_status = 1;
    // The first dressed player is one of ours, the second wears the
    // other guild's mark.
    set_character_name(0x4000, "红头发");
    set_character_name(0x4001, "远方客");
    if (players.contains(0x4000)) set_guild_member(0x4000, our_guild, 0);
    if (players.contains(0x4001)) set_guild_member(0x4001, other_guild, 1);
  }
  // The windows draw items by their models, which nothing else here loads.
  const auto load = [&](std::span<const zarn_client::SlotItem> items) {
    for (const auto& i : items)
      load_window_item_model(ctx.texture_context(), i.item);
  };
  load(offline_inventory);
  if (offline_trade) {
    load(offline_trade->ours);
    load(offline_trade->theirs);
  }
}

}  // namespace zarn_3d::scenes::world
