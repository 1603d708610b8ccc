// Random bodies of every length for every selector: the decoder never reads
// past a body, and a body shorter than its message is never that message.

#include <gtest/gtest.h>

#include <random>

#include <support/server_messages.hpp>
#include <zarn_client/proto/msg/decode.hpp>
#include <zarn_client/proto/msg/reader.hpp>

namespace zarn_client::proto::msg {
namespace {

using frame::FrameKind;

struct Selector {
  FrameKind kind;
  std::vector<std::uint8_t> lead;  // opcode (after the counter for C3/C4) and sub-codes
  std::size_t least;
  std::size_t index;
  bool shorter_is_unknown = true;
};

std::vector<Selector> selectors() {
  using K = FrameKind;
  return {
      {K::C2, {0xFA, 0x01, 0x00}, 9, 0},   {K::C2, {0xFA, 0x01, 0x01}, 151, 0},
      {K::C2, {0xFA, 0x02}, 11, 1},        {K::C1, {0xF1, 0x00}, 5, 2},
      {K::C1, {0xF1, 0x01}, 3, 3},         {K::C1, {0xF3, 0x00}, 5, 4},
      {K::C1, {0xF3, 0x01}, 3, 5},         {K::C1, {0xF3, 0x02}, 3, 6},
      {K::C3, {0x00, 0xF3, 0x03}, 7, 7},   {K::C3, {0x00, 0xF1, 0x02, 0x01}, 4, 8},
      {K::C3, {0x00, 0x1C}, 6, 9},         {K::C3, {0x00, 0xF3, 0x04}, 6, 10},
      {K::C1, {0x26, 0xFF}, 4, 11},        {K::C1, {0x26, 0xFE}, 4, 12},
      {K::C1, {0x27, 0xFF}, 4, 13},        {K::C1, {0x27, 0xFE}, 4, 14},
      {K::C1, {0xD9}, 5, 15},              {K::C3, {0x00, 0x16}, 6, 16},
      {K::C1, {0xF3, 0x05}, 10, 17},       {K::C1, {0xF3, 0x06, 0x10}, 6, 18},
      {K::C1, {0xA9, 0x00}, 5, 19},        {K::C1, {0xA7, 0x00, 0x03}, 5, 20},
      {K::C1, {0xA8, 0x00}, 7, 21},        {K::C1, {0xF3, 0x11}, 4, 22, false},
      {K::C1, {0xF3, 0x11, 0xFE}, 6, 23, false}, {K::C1, {0xF3, 0x11, 0xFF}, 6, 24, false},
      {K::C1, {0xF3, 0x30}, 12, 25},       {K::C3, {0x00, 0x1E}, 8, 26},
      {K::C3, {0x00, 0x19}, 7, 27},        {K::C1, {0xBA}, 5, 28},
      {K::C1, {0x48}, 4, 29},              {K::C1, {0x1B}, 4, 30},
      {K::C1, {0x18}, 5, 31},              {K::C1, {0x25}, 10, 32},
      {K::C1, {0x0D}, 11, 33, false},      {K::C1, {0x0D, 0x0A, 0x01}, 11, 34},
      {K::C2, {0x12}, 2, 35},              {K::C2, {0x13}, 2, 36},
      {K::C2, {0x1F}, 2, 37},              {K::C1, {0xF3, 0x20}, 3, 38},
      {K::C1, {0x17}, 3, 39},              {K::C2, {0x20}, 2, 40},
      {K::C2, {0x21}, 2, 41},              {K::C3, {0x00, 0x22, 0xFE}, 7, 42},
      {K::C3, {0x00, 0x22, 0x0C}, 10, 42}, {K::C4, {0x00, 0xF3, 0x10}, 4, 43},
      {K::C1, {0x28}, 2, 44},              {K::C1, {0x2A}, 3, 45},
      {K::C1, {0xF3, 0x14}, 10, 46},       {K::C1, {0x42}, 3, 47},
      {K::C1, {0x43}, 1, 48},              {K::C1, {0x44}, 2, 49},
      {K::C2, {0x31, 0x00}, 3, 50},        {K::C2, {0x31, 0x03}, 3, 51},
      {K::C2, {0x31, 0x05}, 3, 52},        {K::C3, {0x00, 0x30, 0x02}, 3, 53},
      {K::C3, {0x00, 0x30, 0x11}, 3, 54},  {K::C1, {0x86}, 2, 55},
      {K::C1, {0x32, 0x0C}, 9, 56},        {K::C1, {0x33}, 1, 57},
      {K::C1, {0x34}, 6, 58},              {K::C1, {0x81, 0x01}, 10, 59},
      {K::C3, {0x00, 0x24}, 4, 60},        {K::C1, {0xD7}, 5, 61},
      {K::C1, {0x14}, 2, 62},              {K::C1, {0xF3, 0x08}, 5, 63},
      {K::C1, {0x00}, 11, 64},             {K::C1, {0x02}, 11, 65},
      {K::C1, {0x0E}, 5, 66},              {K::C1, {0x29}, 4, 67},
      {K::C1, {0xFB, 0x01}, 16, 68},       {K::C1, {0xFB, 0x02}, 7, 69},
      {K::C1, {0xF3, 0x40}, 4, 70},        {K::C1, {0x9A}, 2, 71},
      {K::C1, {0x9B, 0x00}, 11, 72},       {K::C1, {0x92, 0x03}, 2, 73},
      {K::C1, {0x93, 0x00, 0xFF}, 27, 74, false}, {K::C1, {0x90}, 2, 75},
      {K::C1, {0x91, 0x00}, 3, 76},        {K::C1, {0x92, 0x00}, 2, 77},
      {K::C1, {0x93}, 3, 78, false},       {K::C1, {0x91, 0x04}, 5, 79, false},
      {K::C1, {0xAF, 0x01}, 3, 80},        {K::C1, {0x9B, 0x05}, 8, 81},
      {K::C1, {0x93, 0x00, 0xFE}, 27, 82, false}, {K::C3, {0x00, 0x36}, 12, 83},
      {K::C1, {0x37, 0x01}, 14, 84},       {K::C1, {0x39}, 9, 85},
      {K::C1, {0x38}, 2, 86},              {K::C1, {0x3A, 0x01}, 2, 87},
      {K::C1, {0x3B}, 6, 88},              {K::C1, {0x3C}, 2, 89},
      {K::C1, {0x37, 0x00}, 2, 90},        {K::C1, {0x3D}, 2, 91},
      {K::C2, {0x65}, 2, 92},              {K::C1, {0x66}, 55, 93},
      {K::C1, {0x5D}, 3, 94},              {K::C2, {0x52}, 21, 95},
      {K::C1, {0x54}, 1, 96},              {K::C1, {0x55}, 1, 97},
      {K::C1, {0x56}, 1, 98},              {K::C1, {0x50}, 3, 99},
      {K::C1, {0x51}, 2, 100},             {K::C1, {0x40}, 3, 101},
      {K::C1, {0x41}, 2, 102},             {K::C2, {0xC0}, 4, 103},
      {K::C1, {0xC1}, 13, 104},            {K::C1, {0xC2}, 11, 105},
      {K::C1, {0xC3}, 12, 106},            {K::C1, {0xC4}, 12, 107},
      {K::C1, {0xC5}, 6, 108},             {K::C1, {0xC6}, 77, 109},
      {K::C2, {0xC7}, 25, 110},            {K::C1, {0xC8}, 4, 111},
      {K::C1, {0x46}, 5, 112},
  };
}

constexpr std::size_t unknown = 113;

TEST(DecodeProperty, RandomBodiesOfEveryLengthForEverySelector) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const auto& s : selectors()) {
    for (std::size_t len = 0; len <= s.least + 64; ++len) {
      for (int round = 0; round < 4; ++round) {
        Bytes body(len);
        for (auto& b : body) b = static_cast<std::uint8_t>(byte(rng));
        if (round == 0) std::fill(body.begin(), body.end(), 0xFF);  // counts at their largest
        for (std::size_t i = 0; i < s.lead.size() && i < len; ++i) body[i] = s.lead[i];
        auto got = decode(s.kind, body);
        auto what = std::string(support::message_name(s.index)) + " of " + std::to_string(len) + " bytes";
        if (len < s.least) {
          EXPECT_NE(got.index(), s.index) << what;
          if (s.shorter_is_unknown) {
            EXPECT_EQ(got.index(), unknown) << what << ": " << debug_form(got);
          }
        } else {
          EXPECT_NE(got.index(), unknown) << what << ": " << debug_form(got);
        }
      }
    }
  }
}

TEST(DecodeProperty, EveryCodeOfEveryKindAtEveryLength) {
  std::mt19937 rng(678);
  std::uniform_int_distribution<int> byte(0, 255);
  for (auto kind : {FrameKind::C1, FrameKind::C2, FrameKind::C3, FrameKind::C4}) {
    std::size_t code_at = kind == FrameKind::C3 || kind == FrameKind::C4 ? 1 : 0;
    for (int code = 0; code < 256; ++code) {
      for (std::size_t len = 0; len <= 160; ++len) {
        Bytes body(len);
        for (auto& b : body) b = static_cast<std::uint8_t>(byte(rng));
        if (len > code_at) body[code_at] = static_cast<std::uint8_t>(code);
        auto got = decode(kind, body);
        if (auto* nu = std::get_if<NotUnderstood>(&got)) {
          EXPECT_EQ(nu->kind, kind);
          EXPECT_EQ(nu->code, len > code_at ? code : 0);
        }
      }
    }
  }
}

TEST(Reader, NeverReadsPastTheEnd) {
  const Bytes data{1, 2, 3};
  Reader r(data);
  EXPECT_EQ(r.u16_be(), 0x0102);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.u16_le(), 0);  // one byte left: nothing is read
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(r.u8(), 0);

  Reader s(data, 1);
  EXPECT_EQ(s.u16_le(), 0x0302);
  EXPECT_TRUE(s.bytes(1).empty());
  Reader t(data, 9);
  EXPECT_FALSE(t.ok());
  EXPECT_EQ(t.u32_le(), 0u);
  EXPECT_EQ(Reader(data).at(1).bytes_up_to(9).size(), 2u);
  EXPECT_EQ(Reader(data).skip(5).ok(), false);
  EXPECT_EQ(Reader(data).at(2).u8(), 3);
  EXPECT_EQ((Reader(data).array<4>()), (std::array<std::uint8_t, 4>{}));
}

}  // namespace
}  // namespace zarn_client::proto::msg
