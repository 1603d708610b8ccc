/*
 * Turns the bytes of a BMD model into meshes, actions and bones, and back. read_bmd checks the
 * header, unscrambles the body if the version asks for it and hands it to read_body, which moves
 * one Cursor through the records in file order. Actions must be read before bones, because their
 * key counts say how many keys each bone holds. A failed read is thrown inside the parser and
 * leaves read_bmd as an error string. write_bmd lays out the same records, so a change to a
 * record's layout belongs in both. Texture flags and quaternions are worked out while reading and
 * are not stored.
 */
#include <zarn_3d/core/data/bmd.hpp>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include <zarn_3d/core/data/scramble.hpp>
#include <zarn_client/unicode.hpp>

namespace zarn_3d::bmd {
namespace {

constexpr std::size_t name_size = 32;
constexpr std::size_t vertex_size = 16;
constexpr std::size_t normal_size = 20;
constexpr std::size_t texcoord_size = 8;
constexpr std::size_t triangle_size = 64;
constexpr std::size_t vec3_size = 12;

// The offset counts from the start of the body, so the 4 or 8 header bytes are not in it.
struct Truncated {
  std::size_t at;
};

// Each bone holds one key list per action even when the action has no keys,
// so a few bytes of forged counts could ask for gigabytes of empty lists. No
// model comes near this many.
constexpr std::size_t max_bone_key_lists = std::size_t{1} << 18;

struct TooManyKeyLists {
  std::size_t bones, actions;
};

// Every read checks that its whole item fits; the first that does not stops
// the parse with the offset where it starts.
class Cursor {
 public:
  explicit Cursor(ByteView body) : body_(body) {}

  std::size_t pos() const { return pos_; }
  std::size_t left() const { return body_.size() - pos_; }

  // Comparing with left() instead of adding n to pos_ cannot overflow, and pos_ never passes the
  // end, so left() cannot wrap. A failed take leaves pos_ where it was.
  ByteView take(std::size_t n) {
    if (n > left()) throw Truncated{pos_};
    ByteView out = body_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  std::uint8_t u8() { return take(1)[0]; }
  std::uint16_t u16() {
    ByteView b = take(2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  float f32() { return f32_at(take(4), 0); }
  Vec3 vec3() {
    ByteView b = take(vec3_size);
    return {f32_at(b, 0), f32_at(b, 4), f32_at(b, 8)};
  }
  // Uses up all 32 bytes however short the name is, so the next field stays in step. A name that
  // fills the field has no zero and is taken whole.
  std::string text() {
    ByteView b = take(name_size);
    auto end = std::find(b.begin(), b.end(), std::uint8_t{0});
    return zarn_client::unicode::from_utf8_lossy(ByteView(b.begin(), end));
  }

  static std::uint16_t u16_at(ByteView b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
  }
  static std::int16_t i16_at(ByteView b, std::size_t at) { return static_cast<std::int16_t>(u16_at(b, at)); }
  // Built byte by byte, so neither the host's byte order nor the alignment of the data matters.
  static float f32_at(ByteView b, std::size_t at) {
    std::uint32_t v = std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
                      std::uint32_t{b[at + 3]} << 24;
    return std::bit_cast<float>(v);
  }

  // Room for no more records than the bytes left can hold, so a forged count
  // cannot make a huge allocation before the read fails.
  template <typename T>
  void reserve(std::vector<T>& v, std::size_t count, std::size_t record) const {
    // A count of 30000 triangles with 640 bytes left reserves 10.
    v.reserve(std::min(count, left() / record));
  }

 private:
  ByteView body_;
  std::size_t pos_ = 0;
};

// A negative count reads as no records.
std::size_t count_of(std::int16_t stored) { return stored < 0 ? 0 : static_cast<std::size_t>(stored); }

// Ten bytes of counts and texture number come first, then the four arrays in the order of their
// counts, and the texture name last.
BmdMesh read_mesh(Cursor& c) {
  BmdMesh mesh;
  const std::size_t vertices = count_of(c.i16());
  const std::size_t normals = count_of(c.i16());
  const std::size_t texcoords = count_of(c.i16());
  const std::size_t triangles = count_of(c.i16());
  mesh.texture = c.u16();

  c.reserve(mesh.vertices, vertices, vertex_size);
  for (std::size_t i = 0; i < vertices; ++i) {
    ByteView r = c.take(vertex_size);
    // The bone index fills bytes 0 and 1, and the position starts at 4; bytes 2 and 3 are skipped.
    mesh.vertices.push_back({{Cursor::f32_at(r, 4), Cursor::f32_at(r, 8), Cursor::f32_at(r, 12)}, Cursor::i16_at(r, 0)});
  }
  c.reserve(mesh.normals, normals, normal_size);
  for (std::size_t i = 0; i < normals; ++i) {
    ByteView r = c.take(normal_size);
    mesh.normals.push_back({{Cursor::f32_at(r, 4), Cursor::f32_at(r, 8), Cursor::f32_at(r, 12)},
                            Cursor::i16_at(r, 0), Cursor::i16_at(r, 16)});
  }
  c.reserve(mesh.texcoords, texcoords, texcoord_size);
  for (std::size_t i = 0; i < texcoords; ++i) {
    ByteView r = c.take(texcoord_size);
    mesh.texcoords.push_back({Cursor::f32_at(r, 0), Cursor::f32_at(r, 4)});
  }
  c.reserve(mesh.triangles, triangles, triangle_size);
  for (std::size_t i = 0; i < triangles; ++i) {
    // Only the first 26 of the 64 bytes are used, without byte 1, but the whole record is taken so
    // that the next one starts in the right place. All four slots are read whatever corners holds.
    ByteView r = c.take(triangle_size);
    BmdTriangle t;
    t.corners = r[0];
    for (std::size_t k = 0; k < 4; ++k) {
      t.vertex[k] = Cursor::i16_at(r, 2 + 2 * k);
      t.normal[k] = Cursor::i16_at(r, 10 + 2 * k);
      t.texcoord[k] = Cursor::i16_at(r, 18 + 2 * k);
    }
    mesh.triangles.push_back(t);
  }
  mesh.texture_name = c.text();
  mesh.texture_flags = texture_flags(mesh.texture_name);
  return mesh;
}

// Positions follow only when the lock flag is set; without it the next action starts right after
// these three bytes.
BmdAction read_action(Cursor& c) {
  BmdAction action;
  action.key_count = static_cast<std::uint32_t>(count_of(c.i16()));
  action.lock_position = c.u8() != 0;
  if (action.lock_position && action.key_count > 0) {
    c.reserve(action.locked_positions, action.key_count, vec3_size);
    for (std::uint32_t k = 0; k < action.key_count; ++k) action.locked_positions.push_back(c.vec3());
  }
  return action;
}

// A dummy bone is a single byte with no name, parent or keys. Any other bone gets one key list per
// action, in the order of actions, so keys[a] belongs to actions[a].
BmdBone read_bone(Cursor& c, const std::vector<BmdAction>& actions) {
  BmdBone bone;
  bone.dummy = c.u8() != 0;
  if (bone.dummy) return bone;
  bone.name = c.text();
  bone.parent = c.i16();
  bone.keys.reserve(std::min(actions.size(), max_bone_key_lists));
  for (const BmdAction& action : actions) {
    BoneActionKeys keys;
    // Each key costs 24 bytes, a position and a rotation, though all positions of an action come
    // before its rotations.
    c.reserve(keys.positions, action.key_count, 2 * vec3_size);
    for (std::uint32_t k = 0; k < action.key_count; ++k) keys.positions.push_back(c.vec3());
    keys.rotations.reserve(keys.positions.size());
    for (std::uint32_t k = 0; k < action.key_count; ++k) keys.rotations.push_back(c.vec3());
    keys.quaternions = bone_rotations_to_quaternions(keys.rotations);
    bone.keys.push_back(std::move(keys));
  }
  return bone;
}

Bmd read_body(ByteView body) {
  Cursor c(body);
  Bmd bmd;
  bmd.name = c.text();
  const std::size_t meshes = c.u16();
  const std::size_t bones = c.u16();
  const std::size_t actions = c.u16();
  // The record sizes given to reserve here are the smallest possible: 42 bytes for a mesh without
  // geometry, 3 for an action without positions, 1 for a dummy bone.
  c.reserve(bmd.meshes, meshes, 10 + name_size);
  for (std::size_t i = 0; i < meshes; ++i) bmd.meshes.push_back(read_mesh(c));
  c.reserve(bmd.actions, actions, 3);
  for (std::size_t i = 0; i < actions; ++i) bmd.actions.push_back(read_action(c));
  c.reserve(bmd.bones, bones, 1);
  std::size_t key_lists = 0;
  for (std::size_t i = 0; i < bones; ++i) {
    bmd.bones.push_back(read_bone(c, bmd.actions));
    if (!bmd.bones.back().dummy) key_lists += bmd.actions.size();
    // Checked after each bone, so the excess is at most one bone's lists. With 65535 actions four
    // bones make 262140 lists and pass; the fifth throws.
    if (key_lists > max_bone_key_lists) throw TooManyKeyLists{bones, bmd.actions.size()};
  }
  return bmd;
}

bool is_flag_letter(char ch) { return ch == 'H' || ch == 'N' || ch == 'R' || ch == 'S'; }

// Little-endian writers for the file writer.
void put_u8(Bytes& out, std::uint8_t v) { out.push_back(v); }
void put_u16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put_i16(Bytes& out, std::int16_t v) { put_u16(out, static_cast<std::uint16_t>(v)); }
void put_u32(Bytes& out, std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}
void put_f32(Bytes& out, float v) { put_u32(out, std::bit_cast<std::uint32_t>(v)); }
void put_vec3(Bytes& out, const Vec3& v) {
  for (float f : v) put_f32(out, f);
}
void put_zeros(Bytes& out, std::size_t n) { out.insert(out.end(), n, 0); }
// Cuts at 32 bytes or pads with zeros up to them, so the field has the fixed size that
// Cursor::text takes.
void put_text(Bytes& out, std::string_view text) {
  std::size_t n = std::min(text.size(), name_size);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  put_zeros(out, name_size - n);
}
// Without the limit a larger count could turn negative, which count_of reads as zero.
std::int16_t stored_count(std::size_t n) { return static_cast<std::int16_t>(std::min<std::size_t>(n, 0x7fff)); }

}  // namespace

std::expected<Bmd, std::string> read_bmd(ByteView bytes) {
  if (bytes.size() < 4 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[2] != 'D') {
    return std::unexpected("bmd: not a BMD file");
  }
  const std::uint8_t version = bytes[3];
  // Declared out here because body may point into it until read_body is done.
  Bytes unscrambled;
  ByteView body;
  if (version == version_plain) {
    body = bytes.subspan(4);
  } else if (version == version_scrambled) {
    if (bytes.size() < 8) return std::unexpected("bmd: truncated header");
    // Held in 64 bits so that adding 8 to the largest stored size cannot wrap past the check.
    const std::uint64_t size = std::uint64_t{bytes[4]} | std::uint64_t{bytes[5]} << 8 |
                               std::uint64_t{bytes[6]} << 16 | std::uint64_t{bytes[7]} << 24;
    if (size + 8 > bytes.size()) return std::unexpected("bmd: encrypted size past the end");
    unscrambled = data::unscramble_terrain_file(bytes.subspan(8, static_cast<std::size_t>(size)));
    body = unscrambled;
  } else {
    return std::unexpected(fmt::format("bmd: unknown version {}", version));
  }
  try {
    return read_body(body);
  } catch (const Truncated& t) {
    return std::unexpected(fmt::format("bmd: truncated at byte {}", t.at));
  } catch (const TooManyKeyLists& t) {
    return std::unexpected(fmt::format("bmd: too many bone keys ({} bones, {} actions)", t.bones, t.actions));
  }
}

// Reads the letters between the first underscore and the next dot, or the end of the name.
// "skin_HN.jpg" sets h and n; "skin_01.jpg" has no flag letter and gives nothing. One other
// character among the first four also voids the rest, as in "skin_Hx.jpg", but anything after the
// fourth is ignored.
std::optional<TextureFlags> texture_flags(std::string_view texture_name) {
  std::string_view window = texture_name.substr(0, std::min(texture_name.size(), name_size));
  const std::size_t underscore = window.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  std::size_t end = window.find('.', underscore + 1);
  if (end == std::string_view::npos) end = window.size();
  std::string_view segment = window.substr(underscore, end - underscore);
  if (std::none_of(segment.begin(), segment.end(), is_flag_letter)) return std::nullopt;
  TextureFlags flags;
  std::string_view letters = segment.substr(1, std::min<std::size_t>(4, segment.size() - 1));
  for (char ch : letters) {
    switch (ch) {
      case 'H': flags.h = true; break;
      case 'N': flags.n = true; break;
      case 'R': flags.r = true; break;
      case 'S': flags.s = true; break;
      default: return std::nullopt;
    }
  }
  return flags;
}

// Takes radians about x, y and z, applied in that order, and returns x, y, z, w. No rotation gives
// 0, 0, 0, 1, and half a turn about x gives about 1, 0, 0, 0.
Quat bone_rotation_to_quaternion(const Vec3& r) {
  const float cx = std::cos(r[0] / 2), sx = std::sin(r[0] / 2);
  const float cy = std::cos(r[1] / 2), sy = std::sin(r[1] / 2);
  const float cz = std::cos(r[2] / 2), sz = std::sin(r[2] / 2);
  return {sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
          cx * cy * cz + sx * sy * sz};
}

std::vector<Quat> bone_rotations_to_quaternions(std::span<const Vec3> rotations) {
  std::vector<Quat> out;
  out.reserve(rotations.size());
  for (const Vec3& r : rotations) out.push_back(bone_rotation_to_quaternion(r));
  return out;
}

Bytes write_bmd(const Bmd& bmd, std::uint8_t version) {
  // The header first, the size of a scrambled body patched in at the end.
  Bytes body{'B', 'M', 'D', version};
  // Holds the place of the size, so start is 8 for a scrambled file and 4 for a plain one.
  if (version == version_scrambled) put_u32(body, 0);
  const std::size_t start = body.size();
  put_text(body, bmd.name);
  put_u16(body, static_cast<std::uint16_t>(bmd.meshes.size()));
  put_u16(body, static_cast<std::uint16_t>(bmd.bones.size()));
  put_u16(body, static_cast<std::uint16_t>(bmd.actions.size()));
  for (const BmdMesh& m : bmd.meshes) {
    put_i16(body, stored_count(m.vertices.size()));
    put_i16(body, stored_count(m.normals.size()));
    put_i16(body, stored_count(m.texcoords.size()));
    put_i16(body, stored_count(m.triangles.size()));
    put_u16(body, m.texture);
    for (const BmdVertex& v : m.vertices) {
      put_i16(body, v.bone);
      put_zeros(body, 2);
      put_vec3(body, v.position);
    }
    for (const BmdNormal& n : m.normals) {
      put_i16(body, n.bone);
      put_zeros(body, 2);
      put_vec3(body, n.normal);
      put_i16(body, n.vertex);
      put_zeros(body, 2);
    }
    for (const auto& t : m.texcoords) {
      put_f32(body, t[0]);
      put_f32(body, t[1]);
    }
    for (const BmdTriangle& t : m.triangles) {
      put_u8(body, t.corners);
      put_zeros(body, 1);
      for (auto i : t.vertex) put_i16(body, i);
      for (auto i : t.normal) put_i16(body, i);
      for (auto i : t.texcoord) put_i16(body, i);
      put_zeros(body, triangle_size - 26);
    }
    put_text(body, m.texture_name);
  }
  // The stored count and the loops over keys share this limit, so the reader finds as many keys as
  // it is told.
  auto key_count = [](const BmdAction& a) { return std::min<std::uint32_t>(a.key_count, 0x7fff); };
  for (const BmdAction& a : bmd.actions) {
    put_i16(body, static_cast<std::int16_t>(key_count(a)));
    put_u8(body, a.lock_position ? 1 : 0);
    if (a.lock_position) {
      for (std::uint32_t k = 0; k < key_count(a); ++k) {
        put_vec3(body, k < a.locked_positions.size() ? a.locked_positions[k] : Vec3{});
      }
    }
  }
  for (const BmdBone& b : bmd.bones) {
    put_u8(body, b.dummy ? 1 : 0);
    if (b.dummy) continue;
    put_text(body, b.name);
    put_i16(body, b.parent);
    for (std::size_t a = 0; a < bmd.actions.size(); ++a) {
      const std::uint32_t n = key_count(bmd.actions[a]);
      // A bone with too few lists or keys is filled up with zero vectors; otherwise the reader
      // would take the next bone's bytes for keys. Only rotations are written, so a change made to
      // the quaternions alone is lost.
      const BoneActionKeys* keys = a < b.keys.size() ? &b.keys[a] : nullptr;
      for (std::uint32_t k = 0; k < n; ++k) {
        put_vec3(body, keys && k < keys->positions.size() ? keys->positions[k] : Vec3{});
      }
      for (std::uint32_t k = 0; k < n; ++k) {
        put_vec3(body, keys && k < keys->rotations.size() ? keys->rotations[k] : Vec3{});
      }
    }
  }

  if (version == version_scrambled) {
    const auto size = static_cast<std::uint32_t>(body.size() - start);
    // Low byte first and outside the scrambled part: a body of 300 bytes stores 44, 1, 0, 0.
    for (std::size_t i = 0; i < 4; ++i) body[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    const Bytes scrambled = data::scramble_terrain_file(ByteView(body).subspan(start));
    // Copies over the plain body without growing it, so the scrambled bytes must not outnumber the
    // plain ones.
    std::copy(scrambled.begin(), scrambled.end(), body.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return body;
}

}  // namespace zarn_3d::bmd
