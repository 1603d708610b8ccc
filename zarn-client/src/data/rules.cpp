/*
 * Answers questions about skills, summons, directions, guild marks and attack speed from constant
 * tables and plain arithmetic. No function keeps state between calls, so they can be called in any
 * order. The table lookups scan from the top and return a pointer to a constant row, which stays
 * valid for the whole run, or null when no row matches. The functions on positions give an empty
 * optional when the two lie on different maps. attack_speed combines class, agility, worn items
 * and a drink into one pair of speeds.
 */
#include <algorithm>
#include <cmath>

#include <zarn_client/data/rules.hpp>

namespace zarn_client {

namespace {

constexpr SkillInfo skill_rows[] = {
    {"毒咒", 12, 42, 1, 6, 0, 0},        {"陨石", 21, 12, 2, 6, 0, 0},
    {"掌心雷", 17, 15, 3, 6, 0, 0},      {"火球", 8, 3, 4, 6, 0, 0},
    {"火龙", 25, 50, 5, 6, 4, 2},        {"冰封", 10, 38, 7, 6, 0, 0},
    {"龙卷风", 35, 60, 8, 6, 1, 0},      {"极光", 80, 140, 12, 6, 1, 0},
    {"爆炎", 70, 150, 13, 3, 4, 2},      {"能量球", 3, 1, 17, 6, 0, 0},
    {"地裂斩", 0, 9, 19, 3, 0, 0},       {"牙突刺", 0, 9, 20, 2, 0, 0},
    {"升龙击", 0, 8, 21, 2, 0, 0},       {"旋风斩", 0, 9, 22, 2, 0, 0},
    {"天地十字剑", 0, 10, 23, 2, 0, 0},  {"多重箭", 0, 5, 24, 6, 3, 0},
    {"袭风刺", 70, 15, 43, 2, 0, 0},     {"玄月斩", 80, 15, 55, 2, 2, 0},
    {"天雷闪", 0, 15, 56, 5, 1, 0},      {"冲击", 10, 10, 60, 4, 0, 0},
    {"星云火链", 100, 25, 61, 6, 0, 0},  {"圣极光", 250, 100, 65, 10, 0, 0},
};

constexpr SkillInfo area_rows[] = {
    {"黑龙波", 45, 90, 9, 6, 5, 0},     {"地狱火", 120, 160, 10, 3, 5, 0},
    {"毁灭烈焰", 100, 200, 14, 3, 5, 0}, {"星辰一怒", 0, 180, 40, 6, 0, 0},
    {"霹雳回旋斩", 0, 10, 41, 2, 0, 0},
};

constexpr SummonInfo summon_rows[] = {
    {30, "召唤 哥布林", "小哥布林", 26, 40, 90},
    {31, "召唤 石巨人", "石巨人", 32, 70, 170},
    {32, "召唤 暗杀者", "暗杀者", 21, 110, 190},
    {33, "召唤 雪人王", "雪人王", 20, 160, 230},
    {34, "召唤 暗黑骑士", "暗黑骑士", 10, 200, 250},
    {35, "召唤 守护兽巴里", "守护兽巴里", 150, 250, 260},
    {36, "召唤 黄金斗士", "黄金斗士", 151, 350, 280},
};

constexpr ClassSkill class_rows[] = {
    {"治疗", 20, 26, 2}, {"防御", 30, 27, 2}, {"攻击", 40, 28, 2}, {"守护之魂", 70, 16, 0}, {"生命之光", 22, 48, 1},
};

// Only the low byte of a known entry is compared, so 0x011E matches skill 30 just as 0x001E does.
bool knows(std::span<const std::uint16_t> known, std::uint16_t number) {
  return std::any_of(known.begin(), known.end(), [&](std::uint16_t k) { return (k & 0xFF) == number; });
}

int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

const SkillInfo* skill_by_number(std::uint8_t number) {
  for (auto& row : skill_rows)
    if (row.number == number) return &row;
  return nullptr;
}

const SkillInfo* area_skill(std::uint8_t number) {
  for (auto& row : area_rows)
    if (row.number == number) return &row;
  return nullptr;
}

const SkillInfo* castable_skill(std::uint8_t number) {
  // The area table is asked first and its rows are accepted whatever their kind; a row from the
  // other table must have a kind from 1 to 4.
  if (auto* a = area_skill(number)) return a;
  auto* s = skill_by_number(number);
  return s && s->kind >= 1 && s->kind <= 4 ? s : nullptr;
}

const SummonInfo* summon_skill(std::uint8_t skill) {
  for (auto& row : summon_rows)
    if (row.skill == skill) return &row;
  return nullptr;
}

const SummonInfo* summon_by_class(std::uint16_t monster_class) {
  for (auto& row : summon_rows)
    if (row.monster_class == monster_class) return &row;
  return nullptr;
}

std::vector<const SummonInfo*> known_summons(std::uint8_t class_byte, std::span<const std::uint16_t> known) {
  std::vector<const SummonInfo*> out;
  // Summons belong to class code 2 alone; any other class gets an empty list even if its known
  // numbers match.
  if (class_code_of(class_byte) != 2) return out;
  // The result follows the order of the table, not the order in which the skills are known, and
  // repeated known entries do not repeat a row.
  for (auto& row : summon_rows)
    if (knows(known, row.skill)) out.push_back(&row);
  return out;
}

const ClassSkill* class_skill(std::uint8_t number, std::uint8_t class_byte) {
  // The number alone is not enough: the same skill asked for by another class gives null.
  for (auto& row : class_rows)
    if (row.number == number && row.class_code == class_code_of(class_byte)) return &row;
  return nullptr;
}

std::vector<const ClassSkill*> known_class_skills(std::uint8_t class_byte, std::span<const std::uint16_t> known) {
  std::vector<const ClassSkill*> out;
  for (auto& row : class_rows)
    if (row.class_code == class_code_of(class_byte) && knows(known, row.number)) out.push_back(&row);
  return out;
}

bool is_npc_class(std::uint16_t c) {
  switch (c) {
    case 226: case 230: case 232: case 233: case 237: case 238:
    case 248: case 250: case 251:
    case 368: case 369: case 370:
      return true;
    default:
      // The ranges include both ends; 247, 249 and 252 lie between the listed classes and are not
      // among them.
      return (c >= 240 && c <= 246) || (c >= 253 && c <= 256);
  }
}

std::optional<Direction> direction_to(Pos from, Pos to) {
  if (from.map != to.map || (from.x == to.x && from.y == to.y)) return std::nullopt;
  int dx = int(to.x) - int(from.x);
  int dy = int(to.y) - int(from.y);
  // An axis counts only when its distance is at least two fifths of the other's. From 10 across
  // and 3 down the smaller part is dropped (15 < 20) and the direction is straight; with 4 down it
  // is kept (20 >= 20) and the direction is diagonal. The longer axis always passes, so the two
  // signs are never both zero.
  int sx = 5 * std::abs(dx) >= 2 * std::abs(dy) ? sign(dx) : 0;
  int sy = 5 * std::abs(dy) >= 2 * std::abs(dx) ? sign(dy) : 0;
  for (Direction d = 0; d < 8; ++d)
    if (direction_offset(d) == std::pair{sx, sy}) return d;
  return std::nullopt;
}

std::optional<std::uint8_t> angle_byte_to(Pos from, Pos to) {
  // The same tile has no angle, so it gives nothing rather than a made-up zero.
  if (from.map != to.map || (from.x == to.x && from.y == to.y)) return std::nullopt;
  float dx = float(int(to.x) - int(from.x));
  float dy = float(int(to.y) - int(from.y));
  // With the arguments in this order zero points towards smaller y and the angle grows towards
  // larger x: one tile towards larger x is 90 degrees, or 64 of 256.
  float angle = std::atan2(dx, -dy) * (180.0f / 3.14159265358979323846f);
  angle = std::fmod(angle, 360.0f);
  // fmod keeps the sign, so an angle of -90 is brought to 270 here and becomes 192.
  if (angle < 0.0f) angle += 360.0f;
  float value = std::round(angle * 256.0f / 360.0f);
  unsigned v = value <= 0.0f ? 0u : static_cast<unsigned>(value);
  // Angles just short of a full turn round up to 256; the mask brings them back to 0.
  return static_cast<std::uint8_t>(v & 0xFF);
}

std::optional<std::uint16_t> tile_distance(Pos a, Pos b) {
  if (a.map != b.map) return std::nullopt;
  // A diagonal step counts as one, so the longer axis decides: (10, 10) to (13, 14) is 4.
  return static_cast<std::uint16_t>(std::max(std::abs(int(a.x) - int(b.x)), std::abs(int(a.y) - int(b.y))));
}

std::array<std::uint8_t, 64> guild_mark_cells(std::span<const std::uint8_t> bytes) {
  std::array<std::uint8_t, 64> cells{};
  // Each byte holds two cells, high half first: 0xA3 gives 10, then 3. Bytes past the 32nd are
  // ignored, and cells without a byte stay 0.
  for (std::size_t i = 0; i < 32 && i < bytes.size(); ++i) {
    cells[2 * i] = static_cast<std::uint8_t>(bytes[i] >> 4);
    cells[2 * i + 1] = static_cast<std::uint8_t>(bytes[i] & 15);
  }
  return cells;
}

}  // namespace zarn_client

namespace zarn_client::client::session {

namespace {

const ItemData* slot(const Inventory& inv, std::uint8_t s) {
  auto it = inv.find(s);
  return it == inv.end() ? nullptr : &it->second;
}

bool is(const ItemData& item, std::uint8_t group, std::uint8_t index) {
  return item.group == group && item.index == index;
}

// Bit 0x04 of this wire byte marks the option, and an item with no durability left loses it.
bool has_speed_option(const ItemData& item) { return item.durability != 0 && (item.wire[3] & 0x04) != 0; }

}  // namespace

Speeds attack_speed(std::uint8_t class_byte, std::uint16_t agility, const Inventory& inventory,
                    const client::ItemSpeedTable& speeds, bool drinking) {
  static constexpr std::pair<unsigned, unsigned> divisors[8] = {{20, 10}, {15, 20}, {50, 50}, {15, 20},
                                                               {10, 10}, {20, 10}, {20, 10}, {20, 10}};
  // The top three bits of the class byte pick the row, so the index cannot pass 7. Byte 0x20 takes
  // {15, 20}: agility 100 gives 6 for attack and 5 for magic before the bonus.
  auto [attack_div, magic_div] = divisors[class_byte >> 5];

  auto speed_of = [&](const ItemData& item) -> unsigned {
    return item.durability == 0 ? 0u : speeds.find({item.group, item.index}).value_or(0);
  };
  auto weapon = [&](std::uint8_t s) -> const ItemData* {
    auto* item = slot(inventory, s);
    // Items above group 5, and two particular items of group 4, do not count as weapons. With one
    // of these in one hand, the weapon in the other keeps its full speed instead of being
    // averaged.
    if (!item || item->group > 5 || is(*item, 4, 7) || is(*item, 4, 15)) return nullptr;
    return item;
  };

  unsigned weapon_speed = 0;
  auto* right = weapon(0);
  auto* left = weapon(1);
  if (right && left) {
    // Two weapons give their average, rounded down: 30 and 25 make 27. A weapon without durability
    // adds 0 but still counts as one of the two, so 30 beside it makes 15.
    weapon_speed = (speed_of(*right) + speed_of(*left)) / 2;
  } else if (right || left) {
    weapon_speed = speed_of(right ? *right : *left);
  }

  auto is_speed_ring = [&](std::uint8_t s) {
    auto* item = slot(inventory, s);
    return item && is(*item, 13, 20) && (item->level == 0 || item->level == 3) && item->durability != 0;
  };
  // The ring bonus is granted once; a second matching ring adds nothing.
  unsigned ring = is_speed_ring(10) || is_speed_ring(11) ? 10 : 0;

  unsigned gloves = 0;
  if (auto* item = slot(inventory, 5); item && item->durability != 0)
    gloves = speeds.find({item->group, item->index}).value_or(0);

  unsigned options = 0;
  for (std::uint8_t s : {0, 1, 9}) {
    auto* item = slot(inventory, s);
    if (!item) continue;
    bool kind = item->group <= 5 || is(*item, 13, 12) || is(*item, 13, 13) || is(*item, 13, 25) ||
                is(*item, 13, 26) || is(*item, 13, 27) || is(*item, 13, 28);
    if (kind && has_speed_option(*item)) ++options;
  }

  // Equipment and drink add the same amount to both speeds; only the share from agility differs.
  // Each item counted in options is worth 7, so the three slots checked give at most 21.
  unsigned bonus = weapon_speed + ring + gloves + 7 * options + (drinking ? 20 : 0);
  // The item in slot 8 stands apart from the count above: its option is worth 5, not 7.
  if (auto* item = slot(inventory, 8); item && is(*item, 13, 3) && has_speed_option(*item)) bonus += 5;

  return Speeds{static_cast<std::uint16_t>(agility / attack_div + bonus),
                static_cast<std::uint16_t>(agility / magic_div + bonus)};
}

}  // namespace zarn_client::client::session
