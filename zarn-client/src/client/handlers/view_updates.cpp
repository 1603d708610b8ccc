// View updates: the players, monsters, summons and ground drops near the
// hero, how they move, act and leave, and the deaths among them.

#include <algorithm>

#include <fmt/format.h>

#include <zarn_client/item_code.hpp>
#include <zarn_client/data/items.hpp>
#include <zarn_client/log.hpp>
#include <zarn_client/data/monsters.hpp>

#include "view_merge.hpp"
#include "world.hpp"

namespace zarn_client::client {

namespace view {

namespace {
constexpr std::string_view target = "zarn_client::client::view";
spdlog::logger& logger() { return log::get(target); }

// Reduces a gear code to group and index; an empty slot stays empty.
std::optional<ItemRef> ref_of(const std::optional<proto::msg::GearCode>& g) {
  if (!g) return std::nullopt;
  return ItemRef{g->group, g->index};
}
}  // namespace

// Builds each entry afresh and compares it whole with the stored player, so a repeated list
// reports no change and causes no publication. Players missing from the list are left alone;
// objects_gone and object_died take them out.
bool merge_players(WorldState& w, const std::vector<proto::msg::SeenPlayer>& list, std::uint16_t hero_id,
                   std::uint8_t map) {
  bool changed = false;
  for (const auto& e : list) {
    // The hero is never stored among the players. Other code relies on this and tests the hero's
    // id separately.
    if (e.id == hero_id) continue;
    ViewPlayer p;
    p.name = e.name;
    // The list entry itself sets no guild, so it is filled in from player_guilds, which may have
    // learned it before the player came into view. Without this, each new list would wipe the
    // guild shown.
    if (auto g = w.player_guilds.find(e.id); g != w.player_guilds.end()) p.guild = g->second;
    // A list sent again replaces what a later gear change set: the list is
    // what the server holds now.
    p.appearance = e.appearance;
    p.raw_value = e.value;
    p.right_hand = ref_of(e.hands.right);
    p.left_hand = ref_of(e.hands.left);
    p.id = e.id;
    // The start of the walk is kept apart from pos, which gets the target tile below: a walking
    // player counts as already arrived.
    p.start_x = e.x;
    p.start_y = e.y;
    p.wings = ref_of(e.wings);
    p.pet = ref_of(e.pet);
    // Only 0 to 2 are cast to a PoseKind; with a higher value the pose stays unset.
    if (e.pose <= 2) p.pose = static_cast<PoseKind>(e.pose);
    p.pos = Pos{map, e.target_x, e.target_y};
    p.status_byte = e.low;
    p.class_byte = e.class_byte;
    p.dir = e.bits;
    auto it = w.players.find(e.id);
    if (it != w.players.end() && it->second == p) continue;
    logger().debug("player {} ({}) in view at ({},{})", p.name, p.id, p.pos.x, p.pos.y);
    w.players.insert_or_assign(e.id, std::move(p));
    changed = true;
  }
  return changed;
}

// Shared by the monster and summon lists. The name comes from the monster table, then from the
// known summons, and last is the class number, so class 77 in neither gives "#77". Only the table
// supplies a level. Returns false when the stored entry is already equal.
bool put_monster(WorldState& w, const monsters::MonsterTable* table, Pos pos, std::uint16_t id,
                 std::uint16_t monster_class, std::optional<std::string> owner, bool summoned) {
  ViewMonster m;
  // The table may be null; the name then falls through to the other two sources.
  if (const auto* row = table ? table->get(monster_class) : nullptr) {
    m.name = row->name;
    m.level = row->level;
  } else if (const auto* s = summon_by_class(monster_class)) {
    m.name = std::string(s->monster_name);
  } else {
    m.name = fmt::format("#{}", monster_class);
  }
  m.owner = std::move(owner);
  m.id = id;
  m.monster_class = monster_class;
  m.npc = is_npc_class(monster_class);
  m.summoned = summoned;
  m.pos = pos;
  auto it = w.monsters.find(id);
  if (it != w.monsters.end() && it->second == m) return false;
  if (m.npc) {
    logger().debug("npc {} ({}) in view", m.name, m.id);
  } else if (m.summoned) {
    logger().debug("summon {} ({}) of {} in view at ({},{})", m.name, m.id, m.owner.value_or("?"), pos.x, pos.y);
  } else {
    logger().info("monster {} lv{} ({}) in view at ({},{})", m.name,
                  m.level ? std::to_string(*m.level) : std::string("?"), m.id, pos.x, pos.y);
  }
  w.monsters.insert_or_assign(id, std::move(m));
  return true;
}

bool merge_monsters(WorldState& w, const monsters::MonsterTable* table, const std::vector<proto::msg::SeenMonster>& list,
                    std::uint8_t map) {
  bool changed = false;
  for (const auto& e : list) {
    std::optional<std::string> owner;
    // This list carries no owner, so one set earlier by set_pet_owner is carried over. The class
    // must match and the old entry must not be a summon, since otherwise the id now stands for
    // something else and the owner would be wrong.
    if (auto it = w.monsters.find(e.id);
        it != w.monsters.end() && it->second.monster_class == e.monster_class && !it->second.summoned)
      owner = it->second.owner;
    // The |= always evaluates its right side, so every entry is merged even after the first
    // change.
    changed |= put_monster(w, table, Pos{map, e.x, e.y}, e.id, e.monster_class, std::move(owner), false);
  }
  return changed;
}

bool merge_summons(WorldState& w, const monsters::MonsterTable* table, const std::vector<proto::msg::SeenSummon>& list,
                   std::uint8_t map) {
  bool changed = false;
  for (const auto& e : list) {
    std::optional<std::string> owner;
    // An empty name is stored as no owner, which the log then shows as "?".
    if (!e.owner.empty()) owner = e.owner;
    changed |= put_monster(w, table, Pos{map, e.x, e.y}, e.id, e.monster_class, std::move(owner), true);
  }
  return changed;
}

bool merge_ground(WorldState& w, const std::vector<proto::msg::GroundEntry>& list, std::uint8_t map,
                  const items::ItemAttrTable* items) {
  bool changed = false;
  for (const auto& e : list) {
    GroundDrop d;
    d.ground_id = e.id;
    d.pos = Pos{map, e.x, e.y};
    d.zen = e.money;
    // A drop is either zen or an item. For zen the item keeps its default value, so that equal
    // drops compare equal.
    if (!e.money) d.item = e.item;
    auto it = w.ground.find(e.id);
    if (it != w.ground.end() && it->second == d) continue;
    if (d.zen) {
      logger().debug("{} zen on the ground at ({},{})", *d.zen, e.x, e.y);
    } else {
      const zarn_client::ItemCode code{d.item.group, d.item.index};
      // Without a loaded table, an empty one makes the label, so the drop is still logged under
      // some name.
      const std::string label = items ? items->label(code) : items::ItemAttrTable{}.label(code);
      const std::string level = d.item.level != 0 ? fmt::format(" +{}", d.item.level) : std::string();
      logger().info("{}{} on the ground at ({},{})", label, level, e.x, e.y);
    }
    w.ground.insert_or_assign(e.id, std::move(d));
    changed = true;
  }
  return changed;
}

bool remove_ground(WorldState& w, const std::vector<std::uint16_t>& ids) {
  bool changed = false;
  // Ids that are not on the ground erase nothing and don't count as a change.
  for (auto id : ids) changed |= w.ground.erase(id) > 0;
  return changed;
}

// Removes a dead object from the view, whereas the hero's own death is handled by hero_died. A
// dead player's entry in player_guilds stays, so merge_players can restore the guild when the
// player is listed again.
bool object_died(WorldState& w, std::uint16_t id) {
  if (auto p = w.players.find(id); p != w.players.end()) {
    logger().debug("player {} ({}) died", p->second.name, id);
    w.players.erase(p);
    return true;
  }
  if (auto m = w.monsters.find(id); m != w.monsters.end()) {
    // The name is moved out before the erase destroys the entry, because remember_gone needs it
    // afterwards.
    auto name = std::move(m->second.name);
    w.monsters.erase(m);
    w.remember_gone(id, std::move(name));
    return true;
  }
  return false;
}

bool objects_gone(WorldState& w, const std::vector<std::uint16_t>& ids) {
  bool changed = false;
  for (auto id : ids) {
    // Guilds are kept for players out of view as well, so this erase must not depend on finding
    // the player below.
    w.player_guilds.erase(id);
    if (auto p = w.players.find(id); p != w.players.end()) {
      logger().debug("player {} ({}) out of view", p->second.name, id);
      w.players.erase(p);
      changed = true;
    }
    changed |= w.monsters.erase(id) > 0;
  }
  return changed;
}

// Sets position only within the same map; the map byte is untouched. Returns whether anything
// visible changed, and an id not in view changes nothing.
bool object_walked(WorldState& w, std::uint16_t id, std::uint8_t x, std::uint8_t y, std::optional<Direction> dir) {
  if (auto p = w.players.find(id); p != w.players.end()) {
    auto& v = p->second;
    // The tuple holds copies, so it can be compared with the fields after they were overwritten.
    const auto before = std::tuple(v.dir, v.pos, v.pose);
    if (dir) v.dir = *dir;
    // Walking ends any pose, and losing the pose counts as a change even when the tile stays the
    // same.
    v.pose.reset();
    v.pos.x = x;
    v.pos.y = y;
    return before != std::tuple(v.dir, v.pos, v.pose);
  }
  if (auto m = w.monsters.find(id); m != w.monsters.end()) {
    auto& v = m->second;
    // For monsters only the tile is taken over; the direction passed in is ignored.
    const bool changed = v.pos.x != x || v.pos.y != y;
    v.pos.x = x;
    v.pos.y = y;
    return changed;
  }
  return false;
}

bool player_action(WorldState& w, std::uint16_t id, Direction dir, std::uint8_t action) {
  auto p = w.players.find(id);
  if (p == w.players.end()) return false;
  std::optional<PoseKind> pose;
  // Actions 128 to 130 map to poses 0 to 2, so 129 becomes pose 1. Any other action leaves the
  // pose empty and so ends the one shown before.
  if (action >= 128 && action <= 130) pose = static_cast<PoseKind>(action - 128);
  const bool changed = p->second.dir != dir || p->second.pose != pose;
  p->second.dir = dir;
  p->second.pose = pose;
  return changed;
}

bool set_pet_owner(WorldState& w, std::uint16_t id, const std::string& owner) {
  auto m = w.monsters.find(id);
  // An owner already known gives false, which spares a publication for a repeated message.
  if (m == w.monsters.end() || m->second.owner == owner) return false;
  logger().debug("monster {} ({}) is {}'s pet", m->second.name, id, owner);
  m->second.owner = owner;
  return true;
}

bool set_player_status(WorldState& w, std::uint16_t id, std::uint8_t status) {
  auto p = w.players.find(id);
  if (p == w.players.end() || p->second.status_byte == status) return false;
  p->second.status_byte = status;
  return true;
}

namespace {
// A worn piece as the message gives it; the second marker is not on the
// wire and stays what it was.
std::optional<proto::msg::GearPiece> worn(const proto::msg::GearChange& c,
                                          const std::optional<proto::msg::GearPiece>& before) {
  // A piece that is not present empties the slot, and the old second marker goes with it.
  if (!c.present) return std::nullopt;
  proto::msg::GearPiece p;
  p.marker_a = c.excellent;
  p.marker_b = before ? before->marker_b : false;
  p.group = c.group;
  p.index = c.index;
  p.level = c.level;
  return p;
}
}  // namespace

bool set_appearance_slot(WorldState& w, std::uint16_t id, const proto::msg::GearChange& c) {
  auto it = w.players.find(id);
  if (it == w.players.end()) return false;
  auto& p = it->second;
  // This must be a full copy, since p refers to the stored player that the switch changes in
  // place.
  const auto before = p;
  const std::optional<ItemRef> ref = c.present ? std::optional(ItemRef{c.group, c.index}) : std::nullopt;
  auto& a = p.appearance;
  // The hands are held twice, as plain references and in the appearance, and both must change
  // together. Slots 2 to 6 exist only in the appearance, while wings and pet have only a
  // reference, so their level and markers are not kept.
  switch (c.slot) {
    case 0:
      p.right_hand = ref;
      a.right_hand = worn(c, a.right_hand);
      break;
    case 1:
      p.left_hand = ref;
      a.left_hand = worn(c, a.left_hand);
      break;
    case 2: a.helm = worn(c, a.helm); break;
    case 3: a.armour = worn(c, a.armour); break;
    case 4: a.pants = worn(c, a.pants); break;
    case 5: a.gloves = worn(c, a.gloves); break;
    case 6: a.boots = worn(c, a.boots); break;
    case 7: p.wings = ref; break;
    case 8: p.pet = ref; break;
    default: return false;
  }
  // Comparing the whole player means that putting on an identical piece again reports no change.
  return !(p == before);
}

bool set_player_guild(WorldState& w, std::uint16_t id, std::uint32_t number, std::uint8_t role) {
  auto player = w.players.find(id);
  if (role == 2) {
    // The stored guild goes even when the player is out of view, so a later merge_players won't
    // bring it back.
    w.player_guilds.erase(id);
    if (player == w.players.end()) return false;
    auto& shown = player->second.guild;
    if (!shown || shown->role == 2) return false;  // already in no guild
    // The view keeps an entry with role 2 instead of an empty one, so a player seen leaving a
    // guild differs from one whose guild was never known.
    shown = PlayerGuild{number, 2};
    return true;
  }
  const PlayerGuild g{number, role};
  // Stored before the check for the player, as guild news may arrive before the player is in view;
  // merge_players picks it up then.
  w.player_guilds.insert_or_assign(id, g);
  if (player == w.players.end() || player->second.guild == g) return false;
  player->second.guild = g;
  return true;
}

void clear(WorldState& w) {
  w.players.clear();
  w.monsters.clear();
  w.ground.clear();
  w.player_guilds.clear();
}

}  // namespace view

namespace handlers {

namespace {
// The view lists carry only x and y, so what they show is placed on the hero's current map.
std::uint8_t map_of(const WorldState& w) { return w.pos.map; }
}  // namespace

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::PlayersInView& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Collected without the hero, to match merge_players, which skips the same id.
  std::vector<std::uint16_t> ids;
  for (const auto& p : m.players)
    if (p.id != ctx.oid) ids.push_back(p.id);
  // The ids are published before the next line moves them into the event. The event goes out even
  // when the merge changed nothing.
  if (view::merge_players(*w, m.players, ctx.oid, map_of(*w))) ctx.publish.objects(ids);
  if (!ids.empty()) ctx.events.send(event::PlayersAppeared{std::move(ids)});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::MonstersInView& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // On any change all listed ids are published, including those whose entries stayed the same.
  if (view::merge_monsters(*w, ctx.monsters, m.monsters, map_of(*w))) {
    std::vector<std::uint16_t> ids;
    ids.reserve(m.monsters.size());
    for (const auto& e : m.monsters) ids.push_back(e.id);
    ctx.publish.objects(ids);
  }
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::SummonsInView& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  std::vector<std::uint16_t> fresh;
  for (const auto& s : m.summons)
    if (s.is_new) fresh.push_back(s.id);
  if (view::merge_summons(*w, ctx.monsters, m.summons, map_of(*w))) {
    std::vector<std::uint16_t> ids;
    ids.reserve(m.summons.size());
    for (const auto& e : m.summons) ids.push_back(e.id);
    ctx.publish.objects(ids);
  }
  // Sent after the merge, so a listener that looks the summon up finds it in the view. It depends
  // on the message's own mark, not on whether the merge changed anything.
  for (auto id : fresh) ctx.events.send(event::SummonAppeared{id});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::GroundItemsInView& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  for (const auto& e : m.items) {
    // Only drops marked as new raise an event; the others are still merged below and may change
    // the view.
    if (!e.is_new) continue;
    GroundDrop d;
    d.ground_id = e.id;
    d.pos = Pos{map_of(*w), e.x, e.y};
    d.zen = e.money;
    if (!e.money) d.item = e.item;
    ctx.events.send(event::GroundDropAppeared{d});
  }
  if (view::merge_ground(*w, m.items, map_of(*w), ctx.item_attrs)) ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::GroundItemsGone& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  if (view::remove_ground(*w, m.ids)) ctx.publish.view();
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::Died& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  if (m.id == ctx.oid) hero_died(w, ctx.publish, ctx.events);
  // The events need the class or name from the stored entry, so they must go out before
  // object_died erases it.
  if (auto mon = w->monsters.find(m.id); mon != w->monsters.end())
    ctx.events.send(event::MonsterDied{m.id, mon->second.monster_class});
  else if (auto p = w->players.find(m.id); p != w->players.end())
    ctx.events.send(event::PlayerDied{p->second.name, m.id});
  if (view::object_died(*w, m.id)) ctx.publish.object(m.id);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::ObjectsGone& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Looked up separately because objects_gone knows only players and monsters, and the hero is in
  // neither map.
  const bool hero_gone = std::find(m.ids.begin(), m.ids.end(), ctx.oid) != m.ids.end();
  const bool changed = view::objects_gone(*w, m.ids);
  // One publication for the whole message: the hero's death publishes the
  // view with the others already gone.
  if (hero_gone && w->alive) hero_died(w, ctx.publish, ctx.events);
  else if (changed) ctx.publish.objects(m.ids);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::Walked& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  if (view::object_walked(*w, m.id, m.x, m.y, m.direction)) ctx.publish.object(m.id);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::Action& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Action 120 is handled as an attack and returns early, so it never reaches player_action and
  // the attacker's pose and direction stay as they were.
  if (m.action == 120) {
    if (auto mon = w->monsters.find(m.id); mon != w->monsters.end()) {
      // An attack without a target is counted as one on the hero. Both last_attacker fields are
      // set together, the first with the time.
      if (!m.target || *m.target == ctx.oid) {
        w->last_attacker = std::pair{m.id, ctx.clock.now()};
        w->last_attacker_id = m.id;
      }
      // The first field tells whether the message named a target: 1 means the second field holds
      // its id, 0 means that field is only a filler zero.
      ctx.events.send(event::MonsterAttacked{static_cast<std::uint16_t>(m.target ? 1 : 0), m.target.value_or(0),
                                             m.direction, m.id, mon->second.monster_class});
    } else if (w->players.contains(m.id)) {
      ctx.events.send(event::PlayerAttacked{m.id, m.direction});
    }
    co_return std::nullopt;
  }
  if (!w->players.contains(m.id)) co_return std::nullopt;
  if (view::player_action(*w, m.id, m.direction, m.action)) ctx.publish.object(m.id);
  // Sent even when the view did not change, so repeating the same action is still reported.
  ctx.events.send(event::PlayerAction{m.id, m.direction, m.action});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::PlayerFB01& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The message's id is the pet and its name is the owner; set_pet_owner ignores ids that are not
  // monsters in view.
  if (view::set_pet_owner(*w, m.id, m.name)) ctx.publish.object(m.id);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::HeroF308& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // Here value is the player's id and extra the new status byte.
  if (view::set_player_status(*w, m.value, m.extra)) ctx.publish.object(m.value);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::SkillUsed& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  const auto hero = ctx.oid;
  if (auto mon = w->monsters.find(m.caster); mon != w->monsters.end()) {
    if (m.target == hero) {
      w->last_attacker = std::pair{m.caster, ctx.clock.now()};
      w->last_attacker_id = m.caster;
    }
    // The leading 2 marks an attack by skill, and the third field then holds the skill; the Action
    // handler sends 0 or 1 there, with a direction in the third field.
    ctx.events.send(event::MonsterAttacked{2, m.target, m.skill, m.caster, mon->second.monster_class});
    co_return std::nullopt;
  }
  // The hero has to be tested by id, being absent from the players; a caster who is neither is
  // ignored.
  if (m.caster != hero && !w->players.contains(m.caster)) co_return std::nullopt;
  // The server's echo of our own skill 40 is what confirms its release.
  if (m.caster == hero && m.skill == 40 && w->queued_swing && w->queued_swing->sent &&
      releases_skill_40(w->queued_swing->action)) {
    // The swing leaves the queue before its reply is sent, so whoever is woken by the reply finds
    // the place free, and a second echo can't answer it again.
    auto q = std::move(*w->queued_swing);
    w->queued_swing.reset();
    q.reply.send(std::uint16_t{0});
  }
  event::SkillCast cast;
  cast.at_kind = 0;
  cast.target = m.target;
  cast.caster = m.caster;
  cast.skill = m.skill;
  ctx.events.send(cast);
  // One message can raise up to three events: the cast itself, one for the flag and one when the
  // hero is the target. A hero casting on themselves also gets SkillOnHero.
  if (m.flag) ctx.events.send(event::SkillFlagged{m.caster, m.target, m.skill});
  if (m.target == hero) ctx.events.send(event::SkillOnHero{m.caster, m.skill});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::AppearanceChanged& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  if (view::set_appearance_slot(*w, m.id, m.piece)) ctx.publish.object(m.id);
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::SkillEnded& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  const bool hero = m.id == ctx.oid;
  // The hero gets both events, the special one first. For others the object must be in view, or
  // the message is dropped.
  if (hero) ctx.events.send(event::HeroSkillEnded{m.skill});
  if (hero || w->players.contains(m.id) || w->monsters.contains(m.id))
    ctx.events.send(event::SkillEnded{m.id, m.skill});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::ObjectEventBA& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The value came little-endian: its low byte is the first on the wire.
  const auto first = static_cast<std::uint8_t>(m.value), second = static_cast<std::uint8_t>(m.value >> 8);
  if ((m.id == ctx.oid || w->players.contains(m.id)) && first == 40)
    ctx.events.send(event::ObjectEvent40{m.id, second});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::ObjectEffect& m, Handler) {
  auto* w = ctx.world;
  if (!w) co_return std::nullopt;
  // The hero is not among the players, so an effect 16 on the hero raises no event here; other
  // effects are ignored.
  if (m.effect == 16 && w->players.contains(m.id)) ctx.events.send(event::PlayerLevelUp{m.id});
  co_return std::nullopt;
}

asio::awaitable<Step> handle(ViewContext& ctx, proto::msg::RavenAttack& m, Handler) {
  // Passed on as it came: unlike the handlers above, this one reads no world state, so it needs no
  // world to be present.
  ctx.events.send(event::RavenAttack{m.id, m.target, static_cast<std::uint8_t>(m.flag)});
  co_return std::nullopt;
}

}  // namespace handlers

}  // namespace zarn_client::client
