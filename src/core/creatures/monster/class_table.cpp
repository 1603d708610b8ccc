/*
 * Holds the fixed properties of the monster classes in one table built at compile time, and
 * answers questions about them. Each entry starts from the defaults of MonsterClass and passes
 * through a chain of setters, then turns into a plain MonsterClass. Lookups hand out copies, so a
 * monster can keep its row without tying itself to the table. A few class numbers have no entry
 * and get their row made on request, with a flag choosing between two looks. The remaining
 * functions turn a row into what model loading and gear drawing need.
 */
#include <zarn_3d/core/creatures/monster/class_table.hpp>

#include <initializer_list>

namespace zarn_3d::monster {
namespace {

// Rows are written as the defaults with the columns that differ.
struct Row {
  // The row being built. A setter assigns one column and, through the comma operator, returns this
  // same Row, so calls can be chained in any order; a column set twice keeps the last value.
  MonsterClass c;

  // animating_model gives kinds 1 and 2 the shared player model, whatever their model type; other
  // kinds use the model of their type. Attack, hit and standing actions split the same way.
  constexpr Row& kind(std::uint16_t k) { return c.kind = k, *this; }
  // Besides naming the model, this number is the key to the per-type tables of files, speeds and
  // hand bones. Kind 1 with types 227 to 229 counts as a skeleton.
  constexpr Row& type(std::uint16_t t) { return c.model_type = t, *this; }
  // Monster::create copies this into the monster, which may then differ from its row:
  // choose_actions puts class 34 at 1.0 on map 9.
  constexpr Row& scale(float s) { return c.scale = s, *this; }
  // Index 0 is the right hand, and the 1 is the flag hand_slot demands before it reads the code.
  // Codes are offset by 634 and packed in steps of 512: 1152 - 634 = 518, which splits into 1 and
  // 6.
  constexpr Row& right(std::uint16_t code) { return c.hand_items[0] = {1, code}, *this; }
  // Index 1 is the left hand. Both hands may carry the same code, as class 7 does with 1148.
  constexpr Row& left(std::uint16_t code) { return c.hand_items[1] = {1, code}, *this; }
  // shadow_hidden_mesh passes this on for the shadow, except for classes 232 and 233, which have a
  // fixed mesh there.
  constexpr Row& hidden_mesh(std::int32_t m) { return c.hidden_mesh = m, *this; }
  constexpr Row& effect_mesh(std::int32_t m) { return c.effect_mesh = m, *this; }
  constexpr Row& tint(std::uint16_t t) { return c.tint = t, *this; }
  // The meaning depends on the reader. Value 9 moves a monster's sounds on by five, 403 together
  // with model type 403 gives the green draw colour, and any value but 0 can set the effect latch
  // in Monster::create.
  constexpr Row& variant(std::uint16_t v) { return c.variant = v, *this; }
  constexpr Row& speed(float s) { return c.speed = s, *this; }
  constexpr Row& target_alpha(float a) { return c.target_alpha = a, *this; }
  // Kept as a number in the row; Monster::create turns it into the monster's own flag.
  constexpr Row& death_seen() { return c.death_seen = 1, *this; }
  // With 0 here draw_colour takes only a tenth of the ground light, while the monster's own light
  // is still added in full.
  constexpr Row& unlit() { return c.lit = 0, *this; }
  // Monster::create adds this to the terrain height, so class 242 starts 140 above the ground.
  constexpr Row& height(float h) { return c.height = h, *this; }
  constexpr Row& brightness(float b) { return c.brightness = b, *this; }
  // Right hand first, then left. The monster gets its own copy, and for seven classes, 88 among
  // them, choose_actions sets the right-hand level again by map.
  constexpr Row& hand_levels(std::uint8_t r, std::uint8_t l) { return c.hand_levels = {r, l}, *this; }
  // Monster::gear uses this for kind 2 only, giving one level to all the worn parts.
  constexpr Row& part_level(std::uint8_t l) { return c.part_level = l, *this; }
  constexpr Row& part_tint(std::uint8_t t) { return c.part_tint = t, *this; }
  // Helm, armour, pants, gloves, boots; 0 for none.
  constexpr Row& parts(std::initializer_list<std::uint16_t> codes) {
    // The place in the list decides the slot, so k moves on for a 0 as well. In {569, 572, 0, 574,
    // 575} the gloves would otherwise land in the slot for pants. The list must not be longer than
    // part_items.
    std::size_t k = 0;
    for (std::uint16_t code : codes) {
      if (code != 0) c.part_items[k] = {1, code};
      ++k;
    }
    return *this;
  }
  // Lets a finished chain stand directly as an element of the table, and lets variant_row return
  // its Row as an optional MonsterClass.
  constexpr operator MonsterClass() const { return c; }
};

// Starts a chain with all other columns at the defaults of MonsterClass. The setters return a
// reference to this temporary, so the result has to be copied out within the same expression, as
// both the table and variant_row do.
constexpr Row row(std::uint16_t class_number) {
  Row r;
  r.c.class_number = class_number;
  return r;
}

// The entries are not in order of class number (226 follows 14, and 5 comes after 255), so a
// search has to walk the whole table. The size is written out and must follow when entries are
// added or removed: too many entries fail to build, and too few leave default rows at the end. The
// odd classes from 163 to 173 are absent because variant_row makes them.
constexpr std::array<MonsterClass, 217> rows{{
    row(0).type(403).scale(0.8f).right(1152).hidden_mesh(0),
    row(1).type(404).scale(0.85f).right(638).hidden_mesh(0),
    row(2).type(405).scale(0.5f),
    row(3).type(412).scale(0.4f),
    row(4).type(403).scale(1.15f).right(2177).tint(1),
    row(6).type(407).scale(0.85f).right(3196),
    row(7).type(408).scale(1.6f).right(1148).left(1148),
    row(14).kind(1).type(227).scale(0.95f).right(640).left(3710).death_seen(),
    row(226).type(587).scale(0.9f),
    row(230).type(545).scale(0.9f).parts({569, 572, 0, 574, 575}),
    row(240).type(555).scale(0.9f),
    row(250).type(545).scale(0.9f).parts({569, 571, 0, 573, 575}),
    row(251).type(547).scale(0.95f),
    row(253).type(546).scale(0.9f).parts({577, 579, 581, 0, 0}),
    row(254).type(548).scale(0.9f),
    row(255).type(544).scale(0.9f).parts({560, 562, 564, 0, 568}),
    row(5).type(404).scale(1.1f).right(641).left(3715).hidden_mesh(1).tint(1),
    row(8).type(403).scale(1.0f).right(2178).tint(2).variant(403),
    row(9).type(407).scale(1.1f).right(3197).tint(1),
    row(10).type(406).scale(0.8f).right(647).tint(1),
    row(11).type(410).scale(0.9f).speed(15.0f).target_alpha(0.4f).death_seen(),
    row(12).type(409).scale(0.6f),
    row(13).type(411).scale(1.1f).right(3196),
    row(15).kind(1).type(228).scale(1.1f).left(2684).tint(1).death_seen(),
    row(16).kind(1).type(229).scale(1.2f).right(1149).left(3712).tint(1).death_seen(),
    row(17).type(413).scale(0.9f).right(1154),
    row(18).type(414).scale(1.5f).right(3198).effect_mesh(1),
    row(19).type(415).scale(1.1f),
    row(20).type(416).scale(1.4f),
    row(21).type(417).scale(0.95f),
    row(22).type(418).scale(0.9f).effect_mesh(0),
    row(23).type(419).scale(1.15f).right(1153).left(3716),
    row(24).type(420).scale(0.9f),
    row(25).type(421).scale(1.1f).right(3195).effect_mesh(2).tint(3).unlit(),
    row(232).type(584).scale(1.0f),
    row(233).type(585).scale(1.0f),
    row(241).type(554).scale(0.9f),
    row(244).type(549).scale(0.9f),
    row(245).type(551).scale(0.9f),
    row(246).type(550).scale(0.9f),
    row(26).type(422).scale(0.8f).right(1146),
    row(27).type(423).scale(1.1f),
    row(28).type(424).scale(0.8f).right(2171).effect_mesh(1),
    row(29).type(425).scale(0.95f).right(2692),
    row(30).type(426).scale(0.75f),
    row(31).type(427).scale(1.3f).right(642).left(642),
    row(32).type(428).scale(0.9f),
    row(33).type(422).scale(1.2f).right(1659).left(3707).tint(1),
    row(237).type(558).scale(0.9f),
    row(238).type(557).scale(0.9f).effect_mesh(1),
    row(242).type(552).scale(0.9f).effect_mesh(1).height(140.0f),
    row(243).type(553).scale(0.9f),
    row(34).kind(2).type(0).scale(0.9f).parts({4221, 4733, 5245, 5757, 6269}).right(3199).left(3720).part_level(9).part_tint(6),
    row(35).type(414).scale(1.3f).right(1154).left(1154).effect_mesh(1).tint(2),
    row(36).type(431).scale(1.2f),
    row(37).type(429).scale(1.1f),
    row(38).type(430).scale(1.6f).right(2179).hand_levels(9, 0),
    row(39).type(431).scale(1.2f).tint(1),
    row(40).type(432).scale(1.3f).right(648),
    row(41).type(433).scale(1.1f).right(1661),
    row(45).type(436).scale(0.6f),
    row(46).type(437).scale(1.0f),
    row(47).type(438).scale(1.1f).right(2695).effect_mesh(0),
    row(48).type(439).scale(1.4f).right(3200),
    row(49).type(440).scale(1.0f).effect_mesh(5).brightness(0.0f),
    row(51).type(436).scale(1.0f).tint(1),
    row(52).type(438).scale(1.4f).right(2695),
    row(57).type(444).scale(1.4f).right(2696),
    row(58).type(445).scale(1.8f).right(650).effect_mesh(2),
    row(59).type(445).scale(2.1f).right(3202).effect_mesh(2).variant(1),
    row(60).type(446).scale(2.2f),
    row(61).type(447).scale(1.5f),
    row(62).type(448).scale(1.5f),
    row(63).type(447).scale(1.9f).effect_mesh(-2),
    row(64).type(449).scale(1.2f).left(2685).hand_levels(0, 3).hidden_mesh(1),
    row(65).type(450).scale(1.3f).hidden_mesh(2),
    row(84).type(450).scale(1.1f),
    row(90).type(450).scale(1.1f),
    row(96).type(450).scale(1.1f),
    row(113).type(450).scale(1.1f),
    row(119).type(450).scale(1.1f),
    row(125).type(450).scale(1.1f),
    row(138).type(450).scale(1.1f),
    row(85).type(449).scale(1.1f).left(2685).hand_levels(0, 1),
    row(91).type(449).scale(1.1f).left(2685).hand_levels(0, 1),
    row(97).type(449).scale(1.1f).left(2685).hand_levels(0, 1),
    row(114).type(449).scale(1.1f).left(2685).hand_levels(0, 1),
    row(120).type(449).scale(1.1f).left(2685).hand_levels(0, 1),
    row(126).type(449).scale(1.1f).left(2685).hand_levels(0, 1),
    row(139).type(449).scale(1.1f).left(2685).hand_levels(0, 1),
    row(86).type(462).scale(1.0f).right(1154).left(1154),
    row(92).type(462).scale(1.0f).right(1154).left(1154),
    row(98).type(462).scale(1.0f).right(1154).left(1154),
    row(115).type(462).scale(1.0f).right(1154).left(1154),
    row(121).type(462).scale(1.0f).right(1154).left(1154),
    row(127).type(462).scale(1.0f).right(1154).left(1154),
    row(140).type(462).scale(1.0f).right(1154).left(1154),
    row(87).type(461).scale(0.8f),
    row(93).type(461).scale(0.8f),
    row(99).type(461).scale(0.8f),
    row(116).type(461).scale(0.8f),
    row(122).type(461).scale(0.8f),
    row(128).type(461).scale(0.8f),
    row(141).type(461).scale(0.8f),
    row(88).type(460).scale(1.19f).right(1664),
    row(94).type(460).scale(1.19f).right(1664),
    row(111).type(460).scale(1.19f).right(1664),
    row(117).type(460).scale(1.19f).right(1664),
    row(123).type(460).scale(1.19f).right(1664),
    row(129).type(460).scale(1.19f).right(1664),
    row(142).type(460).scale(1.19f).right(1664),
    row(89).type(465).scale(1.2f).right(3194).hand_levels(11, 0),
    row(95).type(465).scale(1.2f).right(3194).hand_levels(11, 0),
    row(112).type(465).scale(1.2f).right(3194).hand_levels(11, 0),
    row(118).type(465).scale(1.2f).right(3194).hand_levels(11, 0),
    row(124).type(465).scale(1.2f).right(3194).hand_levels(11, 0),
    row(130).type(465).scale(1.2f).right(3194).hand_levels(11, 0),
    row(143).type(465).scale(1.2f).right(3194).hand_levels(11, 0),
    row(131).type(464).scale(0.8f),
    row(132).type(463).scale(0.8f),
    row(133).type(463).scale(0.8f),
    row(134).type(463).scale(0.8f),
    row(162).type(473).scale(0.9f).right(650).left(650),
    row(164).type(473).scale(0.9f).right(650).left(650),
    row(166).type(473).scale(0.9f).right(650).left(650),
    row(168).type(473).scale(0.9f).right(650).left(650),
    row(170).type(473).scale(0.9f).right(650).left(650),
    row(172).type(473).scale(0.9f).right(650).left(650),
    row(69).type(453).scale(1.0f).effect_mesh(0),
    row(70).type(454).scale(1.3f).effect_mesh(-2),
    row(71).type(455).scale(1.1f).right(652).left(3720).hand_levels(5, 0),
    row(72).type(456).scale(1.45f).right(651).hand_levels(5, 0),
    row(73).type(457).scale(0.8f),
    row(74).type(455).scale(1.3f).right(652).left(3720).hand_levels(9, 9).effect_mesh(1),
    row(75).type(457).scale(1.0f),
    row(77).type(458).scale(1.0f),
    row(304).type(503).scale(1.4f),
    row(305).type(504).scale(1.35f),
    row(306).type(505).scale(1.1f),
    row(307).type(506).scale(1.15f),
    row(308).type(507).scale(1.2f),
    row(309).type(508).scale(1.8f),
    row(310).type(501).scale(1.2f),
    row(311).type(500).scale(1.2f),
    row(312).type(499).scale(1.2f),
    row(313).type(498).scale(1.25f),
    row(314).type(501).scale(1.6f),
    row(315).type(498).scale(1.65f).variant(1),
    row(316).type(494).scale(1.25f),
    row(317).type(497).scale(1.3f),
    row(350).type(509).scale(0.95f),
    row(351).type(510).scale(0.8f),
    row(352).type(511).scale(1.3f),
    row(353).type(512).scale(1.3f),
    row(354).type(513).scale(1.3f),
    row(355).type(514).scale(1.1f),
    row(356).type(515).scale(1.2f),
    row(357).type(516).scale(1.2f),
    row(358).type(517).scale(1.0f),
    row(359).type(518).scale(1.3f),
    row(360).type(519).scale(1.3f),
    row(144).type(466).scale(1.2f).effect_mesh(1),
    row(174).type(466).scale(1.2f).effect_mesh(1),
    row(182).type(466).scale(1.2f).effect_mesh(1),
    row(190).type(466).scale(1.2f).effect_mesh(1),
    row(260).type(466).scale(1.2f).effect_mesh(1),
    row(268).type(466).scale(1.2f).effect_mesh(1),
    row(334).type(466).scale(1.2f).effect_mesh(1),
    row(145).type(470).scale(1.5f).right(2180).hand_levels(7, 0).effect_mesh(0).variant(9),
    row(175).type(470).scale(1.5f).right(2180).hand_levels(7, 0).effect_mesh(0).variant(9),
    row(183).type(470).scale(1.5f).right(2180).hand_levels(7, 0).effect_mesh(0).variant(9),
    row(191).type(470).scale(1.5f).right(2180).hand_levels(7, 0).effect_mesh(0).variant(9),
    row(261).type(470).scale(1.5f).right(2180).hand_levels(7, 0).effect_mesh(0).variant(9),
    row(269).type(470).scale(1.5f).right(2180).hand_levels(7, 0).effect_mesh(0).variant(9),
    row(336).type(470).scale(1.5f).right(2180).hand_levels(7, 0).effect_mesh(0).variant(9),
    row(146).type(468).scale(0.8f),
    row(176).type(468).scale(0.8f),
    row(184).type(468).scale(0.8f),
    row(192).type(468).scale(0.8f),
    row(262).type(468).scale(0.8f),
    row(270).type(468).scale(0.8f),
    row(333).type(468).scale(0.8f),
    row(147).type(469).scale(1.4f).effect_mesh(1),
    row(177).type(469).scale(1.4f).effect_mesh(1),
    row(185).type(469).scale(1.4f).effect_mesh(1),
    row(193).type(469).scale(1.4f).effect_mesh(1),
    row(263).type(469).scale(1.4f).effect_mesh(1),
    row(271).type(469).scale(1.4f).effect_mesh(1),
    row(331).type(469).scale(1.4f).effect_mesh(1),
    row(148).type(470).scale(1.0f).right(2180).hand_levels(7, 0).effect_mesh(0),
    row(178).type(470).scale(1.0f).right(2180).hand_levels(7, 0).effect_mesh(0),
    row(186).type(470).scale(1.0f).right(2180).hand_levels(7, 0).effect_mesh(0),
    row(194).type(470).scale(1.0f).right(2180).hand_levels(7, 0).effect_mesh(0),
    row(264).type(470).scale(1.0f).right(2180).hand_levels(7, 0).effect_mesh(0),
    row(272).type(470).scale(1.0f).right(2180).hand_levels(7, 0).effect_mesh(0),
    row(332).type(470).scale(1.0f).right(2180).hand_levels(7, 0).effect_mesh(0),
    row(149).type(471).scale(1.2f).hand_levels(7, 0).effect_mesh(3),
    row(179).type(471).scale(1.2f).hand_levels(7, 0).effect_mesh(3),
    row(187).type(471).scale(1.2f).hand_levels(7, 0).effect_mesh(3),
    row(195).type(471).scale(1.2f).hand_levels(7, 0).effect_mesh(3),
    row(265).type(471).scale(1.2f).hand_levels(7, 0).effect_mesh(3),
    row(273).type(471).scale(1.2f).hand_levels(7, 0).effect_mesh(3),
    row(335).type(471).scale(1.2f).hand_levels(7, 0).effect_mesh(3),
    row(160).type(472).scale(1.2f).right(647).left(647),
    row(180).type(472).scale(1.2f).right(647).left(647),
    row(188).type(472).scale(1.2f).right(647).left(647),
    row(196).type(472).scale(1.2f).right(647).left(647),
    row(266).type(472).scale(1.2f).right(647).left(647),
    row(274).type(472).scale(1.2f).right(647).left(647),
    row(337).type(472).scale(1.2f).right(647).left(647),
    row(161).type(472).scale(1.5f).right(647).left(647).variant(9),
    row(181).type(472).scale(1.5f).right(647).left(647).variant(9),
    row(189).type(472).scale(1.5f).right(647).left(647).variant(9),
    row(197).type(472).scale(1.5f).right(647).left(647).variant(9),
    row(267).type(472).scale(1.5f).right(647).left(647).variant(9),
    row(338).type(472).scale(1.5f).right(647).left(647).variant(9),
    row(275).type(467).scale(2.0f).left(3205),
}};

// Compares each row with the ones after it, so each pair is looked at once. It runs only in the
// compiler, where the 23436 pairs of 217 rows cost nothing at run time.
constexpr bool unique_classes() {
  for (std::size_t a = 0; a < rows.size(); ++a) {
    for (std::size_t b = a + 1; b < rows.size(); ++b) {
      if (rows[a].class_number == rows[b].class_number) return false;
    }
  }
  return true;
}
// find returns the first match, so a repeated class number would hide the later row. Here it stops
// the build instead.
static_assert(unique_classes());

// True for the six odd numbers 163, 165, 167, 169, 171 and 173. The even numbers beside them, 162
// to 172, have ordinary rows.
bool is_variant_class(std::uint16_t c) { return c >= 163 && c <= 173 && c % 2 == 1; }

}  // namespace

// The view points at constant data that lives as long as the program, so callers may keep it.
std::span<const MonsterClass> monster_classes() { return rows; }

// Returns a copy of the row, or nothing for an unknown class. The variant classes are unknown here
// as well: 163 gives nothing and has to be asked for through variant_row.
std::optional<MonsterClass> MonsterClass::find(std::uint16_t class_number) {
  for (const MonsterClass& c : rows) {
    if (c.class_number == class_number) return c;
  }
  return std::nullopt;
}

// Builds the row for a class that find does not know. Any class outside the six variants gives
// nothing, so a caller can try both functions without the answers overlapping.
std::optional<MonsterClass> MonsterClass::variant_row(std::uint16_t class_number, bool flag) {
  if (!is_variant_class(class_number)) return std::nullopt;
  // The chain returns a reference to a temporary, so r has to be a Row by value. The scale is the
  // one the even neighbours use with model type 473.
  Row r = row(class_number).scale(0.9f);
  if (flag) {
    r.type(475).right(3199);
  } else {
    r.type(474).right(2701);
  }
  return r;
}

// Copies flags and codes unchanged, so a part code is read as a model type on the other side. That
// suits codes such as 569, which model_file resolves to a body part, and class_model_types then
// collects the types to load.
table::ClassModels MonsterClass::class_models() const {
  table::ClassModels m{.model_kind = kind, .model_type = model_type, .parts = {}};
  for (std::size_t k = 0; k < part_items.size(); ++k) m.parts[k] = {part_items[k].flag, part_items[k].code};
  return m;
}

// Turns part codes into worn gear, one slot per part in the order helm, armour, pants, gloves,
// boots. Places without a usable code stay as empty slots, so the positions still match when
// Monster::gear copies all five.
std::array<character::GearSlot, 5> part_gear(const MonsterClass& row, std::uint8_t level) {
  std::array<character::GearSlot, 5> out{};
  for (std::size_t k = 0; k < row.part_items.size(); ++k) {
    const ClassItem& p = row.part_items[k];
    // Codes below 634 are body-part models and not items. Letting them through would wrap the
    // unsigned subtraction below to a huge number.
    if (p.flag == 0 || p.code < 634) continue;
    // For class 34 the first code is 4221: 4221 - 634 = 3587, which gives 3587 / 512 = 7 and 3587
    // % 512 = 3. Its next code, 4733, is 512 higher and gives 8 and 3.
    const std::uint32_t n = p.code - 634u;
    out[k] = {1, static_cast<std::uint8_t>(n / 512), static_cast<std::uint8_t>(n % 512), level, 0, 0};
  }
  return out;
}

// A dying monster can't be targeted, nor can one whose class lies from 100 to 110, both ends
// included.
bool targetable(bool dying, const MonsterClass& row) {
  return !dying && !(row.class_number >= 100 && row.class_number <= 110);
}

}  // namespace zarn_3d::monster
