// Writes the seed corpus of decode_fuzz: one input per message selector (the
// kind byte, then a body with the selector's leading bytes and seeded random
// bytes up to a length the message takes), and a few unknown or cut bodies.
//   cmake --build build/dev --target make_decode_corpus
//   build/dev/fuzz/make_decode_corpus fuzz/corpus/decode_fuzz
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace {

// Turns a fixed table of message selectors into one input file per row. For each row main fills a
// body with random bytes, lays the row's leading bytes over its start, and writes the kind byte
// followed by the body. One generator and one counter run through the whole table, so a row added
// in the middle changes the random bytes and the file numbers of the rows after it; adding at the
// end leaves the others alone.
struct Seed {
  int kind;  // 0 C1, 1 C2, 2 C3, 3 C4
  // Held as int and narrowed to bytes in main. Rows of kinds 2 and 3 have one more byte in front:
  // 0xF3 comes first in {0xF3, 5} but second in {0, 0xF3, 3}.
  std::vector<int> lead;
  // Length of the body with the lead included but not the kind byte: 2 + 44 * 3 = 134 makes a file
  // of 135 bytes.
  std::size_t size;
};

const std::vector<Seed>& seeds() {
  static const std::vector<Seed> all = {
      {1, {0xFA, 1, 0}, 9}, {1, {0xFA, 1, 1}, 151}, {1, {0xFA, 2}, 11}, {0, {0xF1, 0}, 5},
      {0, {0xF1, 1}, 3}, {0, {0xF3, 0}, 5 + 34 * 2}, {0, {0xF3, 1, 1}, 17}, {0, {0xF3, 1, 0, 1}, 6},
      {0, {0xF3, 2}, 3}, {2, {0, 0xF3, 3}, 55}, {2, {0, 0xF1, 2, 1}, 4}, {2, {0, 0x1C}, 6},
      {2, {0, 0xF3, 4}, 23}, {0, {0x26, 0xFF}, 4}, {0, {0x26, 0xFE}, 4}, {0, {0x27, 0xFF}, 4},
      {0, {0x27, 0xFE}, 4}, {0, {0xD9}, 6}, {2, {0, 0x16}, 6}, {0, {0xF3, 5}, 10},
      {0, {0xF3, 6, 0x12}, 6}, {0, {0xA9, 1}, 11}, {0, {0xA7, 0, 3}, 5}, {0, {0xA8, 0}, 7},
      {0, {0xF3, 0x11, 3}, 13}, {0, {0xF3, 0x11, 0xFE}, 6}, {0, {0xF3, 0x11, 0xFF}, 6},
      {0, {0xF3, 0x30}, 12}, {2, {0, 0x1E}, 8}, {2, {0, 0x19}, 7}, {0, {0xBA}, 5}, {0, {0x48}, 4},
      {0, {0x1B}, 4}, {0, {0x18}, 7}, {0, {0x25}, 10}, {0, {0x0D, 1}, 40}, {0, {0x0D, 0x0A, 1}, 40},
      {1, {0x12, 3}, 2 + 44 * 3}, {1, {0x13, 4}, 2 + 16 * 4}, {1, {0x1F, 2}, 2 + 24 * 2},
      {0, {0xF3, 0x20}, 3}, {0, {0x17}, 3}, {1, {0x20, 3}, 2 + 33}, {1, {0x21, 4}, 10},
      {2, {0, 0x22, 0xFF}, 3}, {2, {0, 0x22, 0xFE}, 7}, {2, {0, 0x22, 12}, 10},
      {3, {0, 0xF3, 0x10, 3}, 4 + 24}, {0, {0x28}, 2}, {0, {0x2A}, 3}, {0, {0xF3, 0x14}, 10},
      {0, {0x42, 0, 2}, 3 + 48}, {0, {0x43}, 1}, {0, {0x44, 3}, 5}, {1, {0x31, 0, 2}, 3 + 16},
      {1, {0x31, 3, 1}, 11}, {1, {0x31, 5, 1}, 11}, {2, {0, 0x30, 2}, 3}, {2, {0, 0x30, 0x12}, 9},
      {0, {0x86, 1}, 9}, {0, {0x32, 0xFF}, 2}, {0, {0x32, 12}, 9}, {0, {0x33, 1}, 6}, {0, {0x34}, 6},
      {0, {0x81, 1}, 10}, {2, {0, 0x24}, 4}, {0, {0xD7}, 6}, {0, {0x14, 3}, 8}, {0, {0xF3, 8}, 5},
      {0, {0}, 30}, {0, {2}, 30}, {0, {0x0E}, 5}, {0, {0x29}, 4}, {0, {0xFB, 1}, 16},
      {0, {0xFB, 2}, 10}, {0, {0xF3, 0x40}, 4}, {0, {0x9A}, 2}, {0, {0x9B, 2}, 11}, {0, {0x92, 3}, 2},
      {0, {0x93, 1, 0xFF}, 27}, {0, {0x90}, 2}, {0, {0x91, 2}, 3}, {0, {0x92, 1}, 2},
      {0, {0x93, 1, 3}, 3 + 72}, {0, {0x93, 1, 0xFF}, 20}, {0, {0x91, 4}, 5}, {0, {0xAF, 1}, 3},
      {0, {0x9B, 7}, 8}, {0, {0x93, 1, 0xFE}, 27}, {2, {0, 0x36}, 12}, {0, {0x37, 1}, 14},
      {0, {0x39}, 9}, {0, {0x38}, 2}, {0, {0x3A, 1}, 2}, {0, {0x3B}, 6}, {0, {0x3C}, 2},
      {0, {0x37, 0}, 12}, {0, {0x3D}, 2}, {1, {0x65, 2}, 26}, {0, {0x66}, 55}, {0, {0x5D}, 3},
      {1, {0x52, 0, 2}, 21 + 26}, {0, {0x54}, 1}, {0, {0x55}, 1}, {0, {0x56}, 1}, {0, {0x50}, 3},
      {0, {0x51, 7}, 2}, {0, {0x40}, 3}, {0, {0x41, 3}, 2}, {1, {0xC0, 0, 0, 2}, 26},
      {0, {0xC1, 1}, 13}, {0, {0xC2}, 11}, {0, {0xC3, 1}, 12}, {0, {0xC4}, 12}, {0, {0xC5}, 6},
      {0, {0xC6}, 77}, {1, {0xC7, 0, 0, 100, 0}, 60}, {0, {0xC8}, 4}, {0, {0x46, 0, 1, 0, 2}, 13},
      {0, {0x46, 1, 1, 1, 3}, 11}, {0, {}, 0}, {2, {5}, 1}, {2, {5, 0x22}, 2}, {0, {0x1F}, 4},
      {3, {0, 0x12}, 8},
  };
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  // The fixed seed makes runs repeatable with one standard library; the distribution's mapping may
  // differ in another.
  std::mt19937 rng(7);
  // Draws int because the standard does not define this distribution for char types.
  std::uniform_int_distribution<int> byte(0, 255);
  std::size_t i = 0;
  for (const auto& s : seeds()) {
    // The max keeps the lead inside the body even if a row's size is set too small. The row with
    // no lead and size 0 gives a file of just the kind byte.
    std::vector<char> body(std::max(s.size, s.lead.size()));
    for (auto& b : body) b = static_cast<char>(byte(rng));
    // The first row becomes 000_c2_fa_01_00. The number is needed because some rows share kind and
    // lead, such as the two with 93 01 ff.
    std::string name = fmt::format("{:03}_c{}", i++, s.kind + 1);
    for (std::size_t j = 0; j < s.lead.size(); ++j) {
      body[j] = static_cast<char>(s.lead[j]);
      name += fmt::format("_{:02x}", s.lead[j]);
    }
    std::ofstream out(dir / name, std::ios::binary);
    out.put(static_cast<char>(s.kind));
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
  }
  std::printf("%zu seeds\n", i);
  return 0;
}
