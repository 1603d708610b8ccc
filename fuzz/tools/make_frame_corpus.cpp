// Writes the seed corpus of frame_fuzz: valid frames of the four kinds,
// truncated ones, bad lead bytes and sizes, a failing block check.
//   cmake --build build/dev --target make_frame_corpus
//   build/dev/fuzz/make_frame_corpus fuzz/corpus/frame_fuzz
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <zarn_client/net/frame.hpp>
#include <zarn_client/zarndec/keys.hpp>

namespace {

using namespace zarn_client;

// Builds well-formed frames with server_frame, derives damaged ones from them or spells those out
// by hand, and writes each as a file. The size field counts the whole frame, header included, and
// is taken from the payload after any sealing, since sealing may change the length. A three-byte
// body under 0xC1 gives C1 05 F1 00 01; forty bytes under 0xC2 give the size 43, high byte first,
// as 00 2B.
Bytes server_frame(std::uint8_t lead, ByteView body, bool sealed) {
  const auto& keys = zarndec::CipherKeys::builtin();
  Bytes payload = sealed ? zarndec::keys::seal_server_body(keys, body) : Bytes(body.begin(), body.end());
  const bool long_size = lead == 0xC2 || lead == 0xC4;
  const std::size_t size = payload.size() + (long_size ? 3 : 2);
  Bytes out{lead};
  if (long_size) out.push_back(static_cast<std::uint8_t>(size >> 8));
  out.push_back(static_cast<std::uint8_t>(size));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const Bytes c1 = server_frame(0xC1, Bytes{0xF1, 0x00, 0x01}, false);
  const Bytes c2 = server_frame(0xC2, Bytes(40, 0x13), false);
  const Bytes c3 = server_frame(0xC3, Bytes{0x00, 0xF3, 0x03, 0x01}, true);
  const Bytes c4 = server_frame(0xC4, Bytes(60, 0x22), true);
  Bytes bad_check = c3;
  // Flipping a bit keeps the length, so the size field still fits and the fault shows only when
  // the block is opened.
  bad_check.back() ^= 0x01;
  Bytes partial_block = c3;
  partial_block.push_back(0x00);
  // The size must take in the added byte, or it would be read as the start of another frame
  // instead of a block left incomplete.
  partial_block[1] = static_cast<std::uint8_t>(partial_block.size());

  // Some rows put good bytes beside bad ones: bad_lead has a whole C1 frame after the wrong byte,
  // and bad_check a valid frame before the damaged one.
  const std::pair<const char*, Bytes> seeds[] = {
      {"c1", c1},
      {"c2", c2},
      {"c3", c3},
      {"c4", c4},
      {"all_kinds", join({c1, c2, c3, c4})},
      {"c1_one_byte", {0xC1, 0x03, 0x7E}},
      {"truncated_c2", Bytes(c2.begin(), c2.begin() + 20)},
      {"truncated_c4_header", {0xC4, 0x00}},
      {"bad_lead", {0xC5, 0xC1, 0x03, 0x00}},
      {"bad_size_c1", {0xC1, 0x02}},
      {"bad_size_c2", {0xC2, 0x00, 0x03, 0xFF}},
      {"bad_check", join({c1, bad_check})},
      {"partial_block", partial_block},
  };
  for (const auto& [name, bytes] : seeds) {
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::printf("%zu seeds in %s\n", std::size(seeds), dir.c_str());
  return 0;
}
