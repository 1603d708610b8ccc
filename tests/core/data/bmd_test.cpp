/*
 * Checks the BMD reader and writer against each other and against damaged files. Most tests build
 * a model with the helpers, turn it into bytes with write_bmd, sometimes cut or patch them, and
 * look at the model or error text that read_bmd returns. Offsets in errors count from the start of
 * the body, which begins at file byte 4 in the plain version and at byte 8 in the scrambled one,
 * after a 32-bit size. The last test ties the stored fuzz files to the same helpers, so a change
 * to sample() or the writer also changes the corpus.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include <zarn_3d/core/data/bmd.hpp>
#include <zarn_3d/core/data/scramble.hpp>

namespace zarn_3d::bmd {
namespace {

BmdMesh mesh_of(std::size_t vertices, std::string texture, std::uint16_t number) {
  BmdMesh m;
  for (std::size_t i = 0; i < vertices; ++i) {
    m.vertices.push_back({{float(i), float(i) * 2, -float(i)}, std::int16_t(i % 2)});
    m.normals.push_back({{0, 0, 1}, 0, std::int16_t(i)});
    m.texcoords.push_back({float(i) / 4, 0.5f});
  }
  // A triangle with its fourth index unused and a quad that uses all four, so both corner counts
  // go through the file.
  m.triangles.push_back({3, {0, 1, 2, 0}, {0, 1, 2, 0}, {0, 1, 2, 0}});
  m.triangles.push_back({4, {0, 1, 2, 3}, {3, 2, 1, 0}, {1, 1, 1, 1}});
  m.texture_name = std::move(texture);
  // The flags have no place in the file layout. They must be derived from the name here as the
  // reader derives them, or a mesh read back would not compare equal.
  m.texture_flags = texture_flags(m.texture_name);
  m.texture = number;
  return m;
}

BoneActionKeys keys_of(std::uint32_t count, float seed) {
  BoneActionKeys k;
  for (std::uint32_t i = 0; i < count; ++i) {
    k.positions.push_back({seed + float(i), 0, 1});
    k.rotations.push_back({0.1f * float(i), seed, -0.2f});
  }
  // The file holds 24 bytes a key, position and rotation, and no quaternions. They are worked out
  // here so that the whole structure can be compared after reading.
  k.quaternions = bone_rotations_to_quaternions(k.rotations);
  return k;
}

// Two meshes, a plain action of 3 keys, a locked one of 2 keys, a root, a
// dummy and a child.
Bmd sample() {
  Bmd b;
  b.name = "Sample";
  b.meshes.push_back(mesh_of(4, "body_R.jpg", 0));
  b.meshes.push_back(mesh_of(5, "Data\\cape_HS.tga", 0x8001));
  b.actions.push_back({3, false, {}, 0, false});
  // A locked action carries one position for each of its keys, so two here.
  b.actions.push_back({2, true, {{1, 2, 3}, {4, 5, 6}}, 0, false});
  // A real bone needs one key list for each action, in action order and with that action's key
  // count: 3, then 2. A dummy has no lists.
  b.bones.push_back({"Root", false, -1, {keys_of(3, 1), keys_of(2, 5)}});
  b.bones.push_back({"", true, -1, {}});
  b.bones.push_back({"Arm", false, 0, {keys_of(3, 2), keys_of(2, 7)}});
  return b;
}

// Body offset of the first vertex record of mesh 1 in sample().
std::size_t second_mesh_vertices() {
  // Five 16-bit fields make the 10 bytes in front of a mesh, followed by its vertices, normals,
  // texture coordinates, triangles and a 32-byte name: 10 + 64 + 80 + 32 + 128 + 32 = 346. With
  // the model name (32), three 16-bit counts (6) and the second mesh's own 10 bytes, the result is
  // 394. Changing the first mesh in sample() means changing the factors here.
  const std::size_t first_mesh = 10 + 4 * 16 + 4 * 20 + 4 * 8 + 2 * 64 + 32;
  return 32 + 6 + first_mesh + 10;
}

// A string literal is measured up to its first zero byte, so bytes after a zero do not arrive
// through this helper.
Bytes bytes_of(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Success gives the word "read", so a file that is wrongly accepted fails the comparison with a
// clear message.
std::string error_of(const Bytes& file) {
  auto r = read_bmd(file);
  return r ? std::string("read") : r.error();
}

TEST(Bmd, BothVersionsReadBackWhatWasWritten) {
  const Bmd b = sample();
  for (std::uint8_t version : {version_plain, version_scrambled}) {
    SCOPED_TRACE(int(version));
    const Bytes file = write_bmd(b, version);
    EXPECT_EQ(file[3], version);
    auto read = read_bmd(file);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, b);
  }
  // The scrambled body is not the plain one.
  const Bytes plain = write_bmd(b, version_plain);
  const Bytes scrambled = write_bmd(b, version_scrambled);
  // Scrambling keeps the length, so the 32-bit size field accounts for the whole difference of
  // four bytes.
  ASSERT_EQ(scrambled.size(), plain.size() + 4);
  EXPECT_NE(Bytes(scrambled.begin() + 8, scrambled.end()), Bytes(plain.begin() + 4, plain.end()));
}

TEST(Bmd, HeaderErrors) {
  const Bytes body(40, 0);
  // Builds a scrambled file whose stated size, low byte first, need not match the bytes that
  // follow.
  auto with_size = [&](std::uint32_t size, std::size_t body_bytes) {
    Bytes f{'B', 'M', 'D', 0x0C, std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16),
            std::uint8_t(size >> 24)};
    f.insert(f.end(), body_bytes, 0);
    return f;
  };
  // The cases follow the order of the checks: signature, version, size field, then body. Three
  // bytes are too few to hold a version, so they fail as no BMD file at all. The size 0xFFFFFFFF
  // would wrap round if the header length were added to it in 32 bits. The literal after \xFF is
  // split because a hex escape would otherwise swallow the letters abcd as more digits.
  struct Case {
    Bytes file;
    std::string error;
  } cases[] = {
      {bytes_of(""), "bmd: not a BMD file"},
      {bytes_of("BMD"), "bmd: not a BMD file"},
      {bytes_of("BMX\x0A"), "bmd: not a BMD file"},
      {bytes_of("BMD\x0B"), "bmd: unknown version 11"},
      {bytes_of("BMD\xFF" "abcd"), "bmd: unknown version 255"},
      {bytes_of("BMD\x0C\x01\x00\x00"), "bmd: truncated header"},
      {with_size(11, 10), "bmd: encrypted size past the end"},
      {with_size(0xFFFFFFFF, 10), "bmd: encrypted size past the end"},
      {with_size(0, 0), "bmd: truncated at byte 0"},
      {bytes_of("BMD\x0A"), "bmd: truncated at byte 0"},
      // A whole name but no counts.
      {with_size(32, 32), "bmd: truncated at byte 32"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(error_of(c.file), c.error);
  }
}

TEST(Bmd, ScrambledSizeMayEndExactlyAtTheFileEnd) {
  Bmd empty;
  empty.name = "E";
  Bytes file = write_bmd(empty, version_scrambled);
  EXPECT_TRUE(read_bmd(file));
  // Bytes after the body are ignored.
  file.insert(file.end(), {1, 2, 3});
  EXPECT_TRUE(read_bmd(file));
  // The empty model has a body of 38 bytes, so the file is now 8 + 38 + 3 = 49 bytes long. A size
  // of 42 needs 50, one more than there is.
  file[4] += 4;
  EXPECT_EQ(error_of(file), "bmd: encrypted size past the end");
}

TEST(Bmd, TruncationReportsTheBodyOffsetOfTheFailingRead) {
  const Bytes file = write_bmd(sample());
  // This is 394, so the failing record starts at body offset 410 while the cut body is 415 bytes
  // long. The error must name 410, not the place where the bytes ran out.
  const std::size_t vertex = second_mesh_vertices();
  // Cut 5 bytes into the second vertex record of the second mesh: the read
  // of that record fails at its start.
  const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(4 + vertex + 16 + 5));
  EXPECT_EQ(error_of(cut), fmt::format("bmd: truncated at byte {}", vertex + 16));

  // The same body, scrambled, fails at the same offset.
  const Bytes body(file.begin() + 4, file.begin() + static_cast<std::ptrdiff_t>(4 + vertex + 16 + 5));
  Bytes scrambled{'B', 'M', 'D', 0x0C, std::uint8_t(body.size()), std::uint8_t(body.size() >> 8), 0, 0};
  const Bytes s = data::scramble_terrain_file(body);
  scrambled.insert(scrambled.end(), s.begin(), s.end());
  EXPECT_EQ(error_of(scrambled), fmt::format("bmd: truncated at byte {}", vertex + 16));
}

TEST(Bmd, EveryShorterFileFailsInsideWhatItHas) {
  const Bytes file = write_bmd(sample());
  // Starts at 4 because a shorter file fails the signature check with another message.
  for (std::size_t len = 4; len < file.size(); ++len) {
    const std::string e = error_of(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(len)));
    ASSERT_TRUE(e.starts_with("bmd: truncated at byte ")) << len << ": " << e;
    // The fixed part of the message is 23 characters long, so the number starts there.
    const std::size_t at = std::stoul(e.substr(23));
    ASSERT_LE(at, len - 4) << len;
  }
}

// Stores a 16-bit value at a body offset of a plain file.
void patch16(Bytes& file, std::size_t body_offset, std::int16_t v) {
  // Low byte first, with 4 added for the plain header. A scrambled body cannot be patched this
  // way, since its bytes are not the values themselves.
  file[4 + body_offset] = std::uint8_t(v);
  file[4 + body_offset + 1] = std::uint8_t(std::uint16_t(v) >> 8);
}

TEST(Bmd, NegativeCountsReadAsNoRecords) {
  Bmd b;
  BmdMesh m;
  m.texture_name = "after.jpg";
  b.meshes.push_back(m);
  Bytes file = write_bmd(b);
  // The first mesh starts at body offset 38. It has no records, so replacing zero counts with
  // negative ones leaves the name where the reader expects it. Read as unsigned, -1 would ask for
  // 65535 triangles and run off the end.
  patch16(file, 38 + 6, -1);  // triangle count
  patch16(file, 38 + 0, -32768);  // vertex count
  auto read = read_bmd(file);
  ASSERT_TRUE(read) << read.error();
  EXPECT_TRUE(read->meshes[0].triangles.empty());
  EXPECT_TRUE(read->meshes[0].vertices.empty());
  EXPECT_EQ(read->meshes[0].texture_name, "after.jpg");
}

TEST(Bmd, ZeroOrNegativeKeysLeaveEmptyListsEvenWhenLocked) {
  Bmd b;
  b.actions.push_back({0, true, {}, 0, false});
  b.actions.push_back({1, false, {}, 0, false});
  b.bones.push_back({"B", false, -1, {keys_of(0, 0), keys_of(1, 3)}});
  Bytes file = write_bmd(b);
  auto read = read_bmd(file);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, b);
  EXPECT_TRUE(read->actions[0].locked_positions.empty());
  EXPECT_TRUE(read->bones[0].keys[0].positions.empty());

  // A key count of -3 with its lock flag reads as no keys, no locked positions.
  patch16(file, 38, -3);
  read = read_bmd(file);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->actions[0].key_count, 0u);
  EXPECT_TRUE(read->actions[0].lock_position);
}

TEST(Bmd, ADummyBoneIsOneByte) {
  Bmd b;
  b.actions.push_back({1, false, {}, 0, false});
  b.bones.push_back({"", true, -1, {}});
  b.bones.push_back({"Real", false, 0, {keys_of(1, 4)}});
  const Bytes file = write_bmd(b);
  // After the 4-byte header and 38 bytes of name and counts come 3 for the action (count and lock
  // flag), 1 for the dummy and 59 for the real bone: flag, name, parent and one key of 24 bytes.
  // That makes 105.
  EXPECT_EQ(file.size(), 4 + 38 + 3 + 1 + (1 + 32 + 2 + 24));
  auto read = read_bmd(file);
  ASSERT_TRUE(read) << read.error();
  EXPECT_TRUE(read->bones[0].dummy);
  EXPECT_EQ(read->bones[0].parent, -1);
  EXPECT_TRUE(read->bones[0].keys.empty());
  EXPECT_EQ(read->bones[1].name, "Real");
}

// An action without keys costs 3 bytes and a bone 35, yet memory grows with bones times actions.
// Five bones give 327675 lists and are refused, four give 262140 and pass, so the limit lies
// between them.
TEST(Bmd, ForgedCountsCannotAskForHugeKeyLists) {
  // Every bone keeps a list per action, even for actions without keys.
  auto file = [](std::uint16_t bones) {
    Bytes f = write_bmd(Bmd{});
    f[4 + 34] = std::uint8_t(bones);
    f[4 + 36] = f[4 + 37] = 0xFF;  // 65535 actions
    for (int a = 0; a < 65535; ++a) f.insert(f.end(), {0, 0, 0});
    for (int i = 0; i < bones; ++i) {
      f.push_back(0);
      f.insert(f.end(), 32, 'b');
      f.insert(f.end(), {0xFF, 0xFF});
    }
    return f;
  };
  EXPECT_EQ(error_of(file(5)), "bmd: too many bone keys (5 bones, 65535 actions)");
  auto read = read_bmd(file(4));
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->bones.size(), 4u);
  EXPECT_EQ(read->bones[3].keys.size(), 65535u);
}

TEST(Bmd, NameFields) {
  Bmd b;
  // A name that fills all 32 bytes has no terminator, and the reader must stop at the field's end.
  b.name = std::string(32, 'n');
  Bytes file = write_bmd(b);
  EXPECT_EQ(read_bmd(file)->name, std::string(32, 'n'));
  // The zero at byte 3 leaves the three bytes n, C3, n. The lone lead byte becomes U+FFFD, whose
  // UTF-8 form is EF BF BD, and the letter after it must survive.
  file[4 + 1] = 0xC3;  // a lead byte followed by an ASCII letter
  file[4 + 3] = 0;
  EXPECT_EQ(read_bmd(file)->name, "n\xEF\xBF\xBDn");
}

// Up to four capital letters after the underscore count, in any order and with repeats, and one
// foreign letter among them voids the whole set. The name is cut to 32 bytes first: thirty letters
// and an underscore leave room for R alone, so the S is lost.
TEST(Bmd, TextureFlagsFromTheName) {
  auto f = [](bool r, bool h, bool s, bool n) { return std::optional<TextureFlags>(TextureFlags{r, h, s, n}); };
  const std::optional<TextureFlags> none;
  struct Case {
    std::string name;
    std::optional<TextureFlags> flags;
  } cases[] = {
      {"sword_R.jpg", f(true, false, false, false)},
      {"cape_HS.tga", f(false, true, true, false)},
      {"x_NNRS.jpg", f(true, false, true, true)},
      {"x_RSHNX.jpg", f(true, true, true, true)},  // the fifth letter is not looked at
      {"gem_RX.jpg", none},
      {"a_b_R.jpg", none},
      {"wing_r.jpg", none},
      {"plain.jpg", none},
      {"x_.jpg", none},
      {"x_R", f(true, false, false, false)},
      {std::string(33, 'a') + "_R.jpg", none},
      {std::string(30, 'a') + "_RS.jpg", f(true, false, false, false)},  // cut at byte 32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(texture_flags(c.name), c.flags);
  }
}

TEST(Bmd, QuaternionsFollowZYXOrder) {
  EXPECT_EQ(bone_rotation_to_quaternion({0, 0, 0}), (Quat{0, 0, 0, 1}));
  // The parts are stored x, y, z, w. A quarter turn has sine and cosine of 45 degrees in z and w,
  // both the root of one half.
  const Quat z = bone_rotation_to_quaternion({0, 0, float(M_PI / 2)});
  EXPECT_NEAR(z[2], std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(z[3], std::sqrt(0.5f), 1e-6);
  // x first, then z: (pi/2, 0, pi/2) is qz·qx.
  const Quat q = bone_rotation_to_quaternion({float(M_PI / 2), 0, float(M_PI / 2)});
  EXPECT_NEAR(q[0], 0.5f, 1e-6);
  EXPECT_NEAR(q[1], 0.5f, 1e-6);
  EXPECT_NEAR(q[2], 0.5f, 1e-6);
  EXPECT_NEAR(q[3], 0.5f, 1e-6);
}

// The fuzz corpus: files made by the writer, some of them cut or patched.
// ZARN_UPDATE_CORPUS=1 writes them anew.
TEST(Bmd, FuzzCorpusIsTheWritersOutput) {
  std::vector<std::pair<std::string, Bytes>> files;
  const Bytes plain = write_bmd(sample());
  files.emplace_back("sample_plain.bmd", plain);
  files.emplace_back("sample_scrambled.bmd", write_bmd(sample(), version_scrambled));
  // The extra 21 bytes are one vertex record of 16 and five bytes of the next, the same cut as in
  // the truncation test.
  files.emplace_back("cut_in_second_mesh.bmd",
                     Bytes(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(4 + second_mesh_vertices() + 21)));
  Bmd dummy;
  dummy.actions.push_back({1, true, {{1, 2, 3}}, 0, false});
  dummy.bones.push_back({"", true, -1, {}});
  dummy.bones.push_back({"B", false, 0, {keys_of(1, 2)}});
  files.emplace_back("dummy_and_locked.bmd", write_bmd(dummy, version_scrambled));
  Bmd negative;
  negative.meshes.push_back(mesh_of(3, "x_RS.jpg", 0));
  Bytes neg = write_bmd(negative);
  // The mesh keeps its three normal records in the body, so the reader skips none of them and
  // takes their bytes for what comes next.
  patch16(neg, 38 + 2, -2);  // normal count
  files.emplace_back("negative_count.bmd", neg);
  files.emplace_back("empty_scrambled.bmd", Bytes{'B', 'M', 'D', 0x0C, 0, 0, 0, 0});

  const std::filesystem::path dir = ZARN_BMD_CORPUS_DIR;
  const char* update = std::getenv("ZARN_UPDATE_CORPUS");
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    // In this mode the files are written and nothing is compared, so a second run without the
    // variable is needed to check them.
    if (update && std::string(update) == "1") {
      std::filesystem::create_directories(dir);
      std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
      continue;
    }
    std::ifstream in(dir / name, std::ios::binary);
    ASSERT_TRUE(in) << "missing; run with ZARN_UPDATE_CORPUS=1";
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, bytes);
  }
}

}  // namespace
}  // namespace zarn_3d::bmd
