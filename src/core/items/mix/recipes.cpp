/*
 * Reads the mix recipes from their scrambled data file and writes them back in the same layout.
 * The file is a header with one recipe count per mix kind, followed by fixed-size records in kind
 * order, with header and records each scrambled on their own. read_record and plain_record are
 * mirror images over the same field offsets, so a change to one needs the same change in the
 * other. Loading keeps whatever was read before a failure or a cut-off.
 */
#include <zarn_3d/core/items/mix.hpp>

#include <algorithm>
#include <bit>
#include <cstring>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_client/log.hpp>

namespace zarn_3d::mix {

namespace {

constexpr std::string_view log_target = "zarn_3d::mix";

// Builds the value from the lowest byte up, so the result does not depend on the byte order of the
// machine. The caller must make sure that four bytes are there.
std::int32_t i32_at(std::span<const std::uint8_t> b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v |= std::uint32_t{b[at + k]} << (8 * k);
  return static_cast<std::int32_t>(v);
}
// Widened with its sign: 0xFFFF is -1.
std::int32_t i16_at(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)));
}
void put_i32(std::span<std::uint8_t> b, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (std::size_t k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(u >> (8 * k));
}
// Keeps the low 16 bits: -1 is stored as FF FF, which i16_at turns back into -1, but a value
// outside the 16-bit signed range does not survive the trip.
void put_i16(std::span<std::uint8_t> b, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  b[at] = static_cast<std::uint8_t>(u);
  b[at + 1] = static_cast<std::uint8_t>(u >> 8);
}

// Counts come from the file, so a negative one becomes 0 and a large one is cut to what the record
// has room for.
std::size_t clamped(std::int32_t count, std::size_t most) {
  return count <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(count), most);
}

MixRecipe read_record(std::span<const std::uint8_t> r) {
  MixRecipe m;
  m.number = i32_at(r, field::number);
  m.mix_code = i32_at(r, field::mix_code);
  for (std::size_t k = 0; k < 3; ++k) {
    m.name_texts[k] = i32_at(r, field::name_texts + 4 * k);
    m.match_notes[k] = i32_at(r, field::match_notes + 4 * k);
    m.hint_notes[k] = i32_at(r, field::hint_notes + 4 * k);
  }
  m.result_width = i32_at(r, field::result_width);
  m.result_height = i32_at(r, field::result_height);
  m.min_level = i32_at(r, field::min_level);
  m.money_kind = r[field::money_kind];
  m.money = i32_at(r, field::money);
  const auto tokens = clamped(i32_at(r, field::formula_len), max_tokens);
  for (std::size_t k = 0; k < tokens; ++k) {
    const auto at = field::formula + k * token_size;
    // The second half of a token is a float stored by its bits, so it is reinterpreted and not
    // converted: 0x3F800000 becomes 1.0.
    m.formula.push_back({i32_at(r, at), std::bit_cast<float>(static_cast<std::uint32_t>(i32_at(r, at + 4)))});
  }
  m.max_rate = i32_at(r, field::max_rate);
  m.mark = r[field::mark];
  m.rate_mode = r[field::rate_mode];
  const auto rules = clamped(i32_at(r, field::rule_count), max_rules);
  for (std::size_t k = 0; k < rules; ++k) {
    // The item bounds take two bytes each and the nine other numbers four, so the fields cover 40
    // bytes from here.
    const auto at = field::rules + k * rule_size;
    IngredientRule u;
    u.item_min = i16_at(r, at);
    u.item_max = i16_at(r, at + 2);
    u.level_min = i32_at(r, at + 4);
    u.level_max = i32_at(r, at + 8);
    u.option_min = i32_at(r, at + 12);
    u.option_max = i32_at(r, at + 16);
    u.dur_min = i32_at(r, at + 20);
    u.dur_max = i32_at(r, at + 24);
    u.count_min = i32_at(r, at + 28);
    u.count_max = i32_at(r, at + 32);
    u.required = i32_at(r, at + 36);
    m.rules.push_back(u);
  }
  return m;
}

}  // namespace

// The code must fit in one unsigned byte.
bool sendable(const MixRecipe& recipe) { return recipe.mix_code >= 0 && recipe.mix_code <= 255; }

MixRecipes load_mix_recipes(const data::DataSource& source) {
  MixRecipes out;
  auto& log = zarn_client::log::get(log_target);
  const auto file = data::read_data_file(source, mix_file);
  if (!file) {
    log.warn("Local\\Mix.bmd: {}", file.error());
    return out;
  }
  const auto& bytes = *file;
  if (bytes.size() < header_size) return out;
  std::array<std::uint8_t, header_size> header{};
  // Works on a copy, since the unscrambling is done in place. It also starts the three-byte
  // pattern afresh for the header and for each record, so they cannot be run through it as one
  // block.
  std::copy_n(bytes.begin(), header_size, header.begin());
  data::unscramble_xor3(header);
  std::size_t at = header_size;
  Record record{};
  for (std::size_t kind = 0; kind < kind_count; ++kind) {
    const auto count = i32_at(header, 4 * kind);
    // A negative count skips the kind, just as 0 does.
    for (std::int32_t k = 0; k < count; ++k) {
      // The offset never passes the end of the file, so the subtraction cannot wrap. A record that
      // is cut short ends the loading, and the recipes before it are kept.
      if (bytes.size() - at < record_size) return out;
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), record_size, record.begin());
      at += record_size;
      data::unscramble_xor3(record);
      auto recipe = read_record(record);
      // Such a recipe would open a confirmation whose OK can send nothing;
      // the window refuses it instead, and the data's author hears of it here.
      if (!sendable(recipe))
        log.warn("recipe {} of mix kind {} has mix code {}, which cannot be sent", recipe.number, kind,
                 recipe.mix_code);
      // A recipe that cannot be sent is kept too, so each kind's list keeps the order and
      // positions of the file.
      out.kinds[kind].push_back(std::move(recipe));
    }
  }
  return out;
}

Record plain_record(const MixRecipe& m) {
  // Starts from zeros, so unused token and rule places and any bytes between fields have a fixed
  // value.
  Record r{};
  put_i32(r, field::number, m.number);
  put_i32(r, field::mix_code, m.mix_code);
  for (std::size_t k = 0; k < 3; ++k) {
    put_i32(r, field::name_texts + 4 * k, m.name_texts[k]);
    put_i32(r, field::match_notes + 4 * k, m.match_notes[k]);
    put_i32(r, field::hint_notes + 4 * k, m.hint_notes[k]);
  }
  put_i32(r, field::result_width, m.result_width);
  put_i32(r, field::result_height, m.result_height);
  put_i32(r, field::min_level, m.min_level);
  r[field::money_kind] = m.money_kind;
  put_i32(r, field::money, m.money);
  // Tokens and rules beyond the record's room are dropped, and the count written is the reduced
  // one, so the reader never expects more than is there.
  const auto tokens = std::min(m.formula.size(), max_tokens);
  put_i32(r, field::formula_len, static_cast<std::int32_t>(tokens));
  for (std::size_t k = 0; k < tokens; ++k) {
    const auto at = field::formula + k * token_size;
    put_i32(r, at, m.formula[k].kind);
    put_i32(r, at + 4, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(m.formula[k].value)));
  }
  put_i32(r, field::max_rate, m.max_rate);
  r[field::mark] = m.mark;
  r[field::rate_mode] = m.rate_mode;
  const auto rules = std::min(m.rules.size(), max_rules);
  put_i32(r, field::rule_count, static_cast<std::int32_t>(rules));
  for (std::size_t k = 0; k < rules; ++k) {
    const auto at = field::rules + k * rule_size;
    const auto& u = m.rules[k];
    put_i16(r, at, u.item_min);
    put_i16(r, at + 2, u.item_max);
    put_i32(r, at + 4, u.level_min);
    put_i32(r, at + 8, u.level_max);
    put_i32(r, at + 12, u.option_min);
    put_i32(r, at + 16, u.option_max);
    put_i32(r, at + 20, u.dur_min);
    put_i32(r, at + 24, u.dur_max);
    put_i32(r, at + 28, u.count_min);
    put_i32(r, at + 32, u.count_max);
    put_i32(r, at + 36, u.required);
  }
  return r;
}

// The records carry no kind of their own: the reader splits them by the counts alone. With counts
// 2, 0, 1 the third record belongs to kind 2, so counts and records must agree in number and
// order.
Bytes write_mix_file(const std::array<std::int32_t, kind_count>& counts, std::span<const Record> records) {
  Bytes out(header_size, 0);
  for (std::size_t k = 0; k < kind_count; ++k) put_i32(out, 4 * k, counts[k]);
  data::scramble_xor3(out);
  // Taken by value because the scrambling changes it in place and the caller's records must stay
  // plain.
  for (auto r : records) {
    data::scramble_xor3(r);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

Bytes write_mix_recipes(const MixRecipes& recipes) {
  std::array<std::int32_t, kind_count> counts{};
  std::vector<Record> records;
  for (std::size_t k = 0; k < kind_count; ++k) {
    counts[k] = static_cast<std::int32_t>(recipes.kinds[k].size());
    // Appending kind by kind gives the order that the counts in the header describe.
    for (const auto& m : recipes.kinds[k]) records.push_back(plain_record(m));
  }
  return write_mix_file(counts, records);
}

}  // namespace zarn_3d::mix
