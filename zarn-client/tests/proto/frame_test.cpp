/*
 * Pins the wire frames from both ends: the encoders that build client frames, and cut_frame, which
 * takes one server frame off the front of a byte run. A C1 body passes through a chained XOR step
 * alone; C3 and C4 bodies are chained, zero-padded to blocks of 8 and enciphered to 11 bytes per
 * block. Expectations come from fixed bytes, from size arithmetic at the limits, and from
 * support::ServerCodec acting as the other end. The fixed bytes depend on the built-in key set
 * held in K.
 */
#include <gtest/gtest.h>

#include <numeric>

#include <support/server_codec.hpp>
#include <zarn_client/net/frame.hpp>
#include <zarn_client/zarndec/keys.hpp>

namespace zarn_client::proto::frame {
namespace {

const zarndec::CipherKeys& K = zarndec::CipherKeys::builtin();

// The counter is one byte wide and wraps: 300 bytes from 0 run 00 to FF and start again at 00.
// Neighbouring bytes differ, so a dropped or shifted byte shows up in a comparison.
Bytes body_of(std::size_t n, std::uint8_t first = 0) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), first);
  return b;
}

TEST(FrameText, ErrorTexts) {
  struct Case {
    FrameError error;
    const char* text;
  };
  // The io row ends in the text of the standard library's generic error category, so its wording
  // depends on the platform.
  const Case cases[] = {
      {FrameError::unknown_lead(0xC5), "unknown frame lead byte 0xC5"},
      // Always two upper-case digits, whatever the byte.
      {FrameError::unknown_lead(0x0A), "unknown frame lead byte 0x0A"},
      {FrameError::unknown_lead(0xfe), "unknown frame lead byte 0xFE"},
      {FrameError::bad_size(FrameKind::C2, 3), "C2 frame with bad size 3"},
      {FrameError::too_long(FrameKind::C3, 266), "C3 frame too long: 266 bytes"},
      {FrameError::decrypt("InvalidLength { expected: 11, actual: 1 }"),
       "decrypt failed: InvalidLength { expected: 11, actual: 1 }"},
      {FrameError::encrypt("x"), "encrypt failed: x"},
      {FrameError::io_error(std::make_error_code(std::errc::connection_reset)), "io: Connection reset by peer"},
  };
  for (const auto& c : cases) EXPECT_EQ(to_string(c.error), c.text);
  EXPECT_EQ(fmt::format("{}", FrameKind::C4), "C4");
  EXPECT_EQ(hex({}), "");
  EXPECT_EQ(hex(Bytes{0xC1, 0x04, 0xF3, 0x00}), "C1 04 F3 00");
}

// The size byte counts the two header bytes too, so a body of 253 reaches the limit of 255 and one
// of 254 makes 256. An empty body is refused with the same error, carrying the header-only size 2.
TEST(EncodeC1, SizeBoundaries) {
  EXPECT_EQ(encode_c1(K, body_of(253))->size(), 255u);
  EXPECT_EQ(encode_c1(K, body_of(253))->at(1), 255);
  EXPECT_EQ(encode_c1(K, body_of(254)).error(), FrameError::too_long(FrameKind::C1, 256));
  EXPECT_EQ(encode_c1(K, {}).error(), FrameError::too_long(FrameKind::C1, 2));
}

TEST(EncodeC1, XorStepLeavesHeaderAndOpcode) {
  const std::uint8_t op = 0xD7, x = 0x5A;
  // The opcode sits at frame position 2, so position 3 is the first to change: it mixes the plain
  // byte, the opcode before it and table entry 3.
  EXPECT_EQ(encode_c1(K, Bytes{op, x}), (Bytes{0xC1, 0x04, op, static_cast<std::uint8_t>(x ^ op ^ K.xor_table[3])}));
  EXPECT_EQ(encode_c1(K, Bytes{op}), (Bytes{0xC1, 0x03, op})) << "a one-byte body goes unchanged";
  // The chain runs on the changed bytes: byte 4 uses byte 3's sent value.
  auto f = *encode_c1(K, Bytes{op, x, 0x00});
  // The plain byte is 00 and adds nothing to the XOR, which leaves the sent byte before it and the
  // table entry.
  EXPECT_EQ(f[4], static_cast<std::uint8_t>(f[3] ^ K.xor_table[4]));
}

// Whole frames worked out by hand from the XOR steps' definition (table
// 20 E5 68 DD 46 4F 12 83 ..., see CipherKeys::builtin), so the chain is
// checked against more than its own inverse. C1, the body F1 01 02 .. 23
// (36 bytes, so the table index wraps past 31):
//   frame[3] = 01 ^ F1 ^ t[3] (DD) = 2D; frame[4] = 02 ^ 2D ^ t[4] (46) = 69;
//   ... frame[32] = 1E ^ frame[31] (4B) ^ t[0] (20) = 75.
// C3, the body 00 F1 10 .. 17 padded to 16 bytes: b[2] = 10 ^ F1 ^ t[3] = 3C,
// b[3] = 11 ^ 3C ^ t[4] = 6B, ... (table index k + 1), then enciphered block by
// block as in the cipher's fixed blocks. C4, the body F1 20 .. 27 behind the
// placeholder 00: p[2] = 20 ^ F1 ^ t[4] = 97, p[3] = 21 ^ 97 ^ t[5] (4F) = F9, ...
TEST(EncodeFrames, FixedBytesOfEveryKind) {
  Bytes c1_body = {0xF1};
  for (std::uint8_t b = 1; b <= 35; ++b) c1_body.push_back(b);
  EXPECT_EQ(encode_c1(K, c1_body),
            (Bytes{0xC1, 0x26, 0xF1, 0x2D, 0x69, 0x25, 0x33, 0xB5, 0x90, 0xE5, 0xF6, 0x0B, 0x7B, 0xEF, 0x5F,
                   0xD8, 0xEE, 0xBC, 0xAE, 0xE3, 0xCF, 0x5E, 0x72, 0x36, 0x41, 0x4B, 0x78, 0xB9, 0x62, 0x4B,
                   0x77, 0x4B, 0x75, 0x8F, 0xC7, 0x3B, 0x5F, 0x33}));

  const Bytes c3_body = {0x00, 0xF1, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
  auto c3 = encode_c3(K, c3_body);
  ASSERT_TRUE(c3);
  // Undoing the cipher shows the body as the XOR step left it. The last six bytes are padding, yet
  // not zero: padding comes before the chain, and swapping the two would change them. If this
  // check holds and the next fails, the chain is right and the enciphered form has changed.
  EXPECT_EQ(zarndec::keys::decrypt_from_client(K, ByteView(*c3).subspan(2)),
            (Bytes{0x00, 0xF1, 0x3C, 0x6B, 0x36, 0x37, 0xA0, 0x96, 0xF2, 0xFE, 0x0A, 0x70, 0xEF, 0x53, 0xD9, 0xE1}))
      << "the chained body";
  EXPECT_EQ(*c3, (Bytes{0xC3, 0x18, 0x35, 0x6C, 0x37, 0x6F, 0x8B, 0x6C, 0x8C, 0x0E, 0xCB, 0x5C, 0x69,
                        0x25, 0xEB, 0x37, 0x09, 0x91, 0xB8, 0xA0, 0xBC, 0x9C, 0x3F, 0x0A}));

  const Bytes c4_body = {0xF1, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27};
  auto c4 = encode_c4(K, c4_body);
  ASSERT_TRUE(c4);
  // The header is three bytes here, not two. In both sealed kinds the table index is header size
  // plus body position minus one, as the placeholder takes no place of its own: p[2] uses t[4]
  // here, b[2] uses t[3] above.
  EXPECT_EQ(zarndec::keys::decrypt_from_client(K, ByteView(*c4).subspan(3)),
            (Bytes{0x00, 0xF1, 0x97, 0xF9, 0xC9, 0x69, 0x6E, 0x39, 0x04, 0xD7, 0xAD, 0x32, 0x8E, 0x04, 0x3C, 0x61}))
      << "the chained body";
  EXPECT_EQ(*c4, (Bytes{0xC4, 0x00, 0x19, 0xEE, 0x53, 0x3D, 0x1A, 0x16, 0x45, 0x94, 0x8F, 0x29, 0xA5,
                        0x90, 0xD0, 0x8E, 0x17, 0x6A, 0x9D, 0xCF, 0x7F, 0x3A, 0x77, 0x56, 0x63}));
}

// A sealed frame is its header plus 11 bytes per started block of 8. For C3, 184 bytes make 23
// blocks and 2 + 253 = 255, while 185 make 24 and 2 + 264 = 266, too much for one size byte. C4
// counts its placeholder as well: 47655 + 1 bytes are 5957 blocks, 3 + 65527 = 65530, and one byte
// more gives 65541, above 65535. An empty body is refused with size 0, where C1 reports 2.
TEST(EncodeSealed, SizeBoundaries) {
  struct Case {
    FrameKind kind;
    std::size_t body;
    std::size_t frame;  // 0: refused
    std::size_t refused_size;
  };
  const Case cases[] = {
      {FrameKind::C3, 1, 13, 0},          {FrameKind::C3, 8, 13, 0},       {FrameKind::C3, 9, 24, 0},
      {FrameKind::C3, 184, 255, 0},       {FrameKind::C3, 185, 0, 266},    {FrameKind::C3, 0, 0, 0},
      {FrameKind::C4, 7, 14, 0},          {FrameKind::C4, 8, 25, 0},       {FrameKind::C4, 0, 0, 0},
      {FrameKind::C4, 47655, 65530, 0},   {FrameKind::C4, 47656, 0, 65541},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} body {}", c.kind, c.body));
    auto f = c.kind == FrameKind::C3 ? encode_c3(K, body_of(c.body)) : encode_c4(K, body_of(c.body));
    if (c.frame == 0) {
      EXPECT_EQ(f.error(), FrameError::too_long(c.kind, c.refused_size));
      continue;
    }
    ASSERT_TRUE(f);
    ASSERT_EQ(f->size(), c.frame);
    EXPECT_EQ((*f)[0], lead_byte(c.kind));
    // C4 spreads its size over two bytes, high byte first.
    const std::size_t size = c.kind == FrameKind::C3 ? (*f)[1] : (*f)[1] << 8 | (*f)[2];
    EXPECT_EQ(size, c.frame);
  }
  auto c4 = *encode_c4(K, body_of(7));
  EXPECT_EQ(Bytes(c4.begin(), c4.begin() + 3), (Bytes{0xC4, 0x00, 0x0E}));
}

TEST(EncodeSealed, ServerCodecReadsWhatTheClientSends) {
  const support::ServerCodec server;
  const Bytes c3_body = {0x00, 0xF1, 0x01, 0x62, 0x6F, 0x62, 0x00, 0x00, 0x00, 0x33};  // placeholder first
  auto c3 = server.open(*encode_c3(K, c3_body));
  ASSERT_TRUE(c3) << c3.error();
  // The padding zeros come back as part of the opened body, so the expected one is filled up too:
  // 10 bytes to 16 here, 1 + 300 to 304 for C4 below.
  Bytes padded = c3_body;
  padded.resize(16);
  EXPECT_EQ(*c3, (support::ClientFrame{FrameKind::C3, padded}));
  EXPECT_EQ(c3->opcode(), 0xF1);

  const Bytes c4_body = body_of(300, 0x40);  // opcode first; the sealer adds the placeholder
  auto c4 = server.open(*encode_c4(K, c4_body));
  ASSERT_TRUE(c4) << c4.error();
  Bytes expected = {0x00};
  expected.insert(expected.end(), c4_body.begin(), c4_body.end());
  expected.resize(304);
  EXPECT_EQ(c4->body, expected);
  EXPECT_EQ(c4->opcode(), 0x40);

  // 1 covers the body that the XOR step leaves alone, and 253 is the longest a C1 frame holds.
  for (std::size_t n : {1u, 2u, 3u, 40u, 253u}) {
    auto c1 = server.open(*encode_c1(K, body_of(n, 0xA0)));
    ASSERT_TRUE(c1) << c1.error();
    EXPECT_EQ(c1->body, body_of(n, 0xA0));
  }
}

// The result has three states: no frame value while bytes are lacking, an error, or a cut frame.
// The first two consume nothing. A wrong lead byte is an error even with a good one right after
// it, so there is no search ahead. The announced size includes the header, which is why 2 is bad
// for C1 and 3 for C2: neither leaves room for a body.
TEST(CutFrame, HeadersAndBadSizes) {
  struct Case {
    Bytes bytes;
    std::optional<FrameError> error;  // none: more bytes needed
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{0xC5}, FrameError::unknown_lead(0xC5)},
      {{0x00, 0xC1, 0x03}, FrameError::unknown_lead(0x00)},
      {{0xC1}, std::nullopt},
      {{0xC1, 0x02}, FrameError::bad_size(FrameKind::C1, 2)},
      {{0xC1, 0x00}, FrameError::bad_size(FrameKind::C1, 0)},
      {{0xC3, 0x01}, FrameError::bad_size(FrameKind::C3, 1)},
      {{0xC2, 0x00}, std::nullopt},
      {{0xC2, 0x00, 0x03}, FrameError::bad_size(FrameKind::C2, 3)},
      {{0xC4, 0x00, 0x02}, FrameError::bad_size(FrameKind::C4, 2)},
      {{0xC2, 0x01, 0x00, 0xAA}, std::nullopt},  // 256 bytes announced, 4 here
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(hex(c.bytes));
    auto cut = cut_frame(c.bytes, K);
    EXPECT_EQ(cut.consumed, 0u);
    if (!c.error) {
      EXPECT_FALSE(cut.frame);
    } else {
      ASSERT_TRUE(cut.frame);
      EXPECT_EQ(cut.frame->error(), *c.error);
    }
  }
}

TEST(CutFrame, CutsAndDeciphers) {
  const support::ServerCodec server;
  // The last C1 already belongs to a next frame and must stay unread, hence 3 consumed out of 4.
  auto one = cut_frame(Bytes{0xC1, 0x03, 0xAA, 0xC1}, K);
  EXPECT_EQ(one.consumed, 3u);
  EXPECT_EQ(one.frame->value(), (Frame{FrameKind::C1, {0xAA}}));

  auto c2 = cut_frame(server.c2(body_of(300)), K);
  EXPECT_EQ(c2.consumed, 303u);
  EXPECT_EQ(c2.frame->value(), (Frame{FrameKind::C2, body_of(300)}));

  auto c3 = cut_frame(server.c3(Bytes{0x07, 0xF4, 0x06}), K);
  EXPECT_EQ(c3.frame->value(), (Frame{FrameKind::C3, {0x07, 0xF4, 0x06, 0, 0, 0, 0, 0}}));

  // 23 ciphered bytes: two blocks and one byte over.
  Bytes bad = server.c3(body_of(16));
  bad.push_back(0x00);
  // The size byte has to cover the added byte. With the old size of 24 the cutter would see two
  // whole blocks and leave the 00 over as the start of another frame.
  bad[1] = static_cast<std::uint8_t>(bad.size());
  auto cut = cut_frame(bad, K);
  EXPECT_EQ(cut.frame->error(), FrameError::decrypt("InvalidLength { expected: 11, actual: 1 }"));

  Bytes flipped = server.c4(body_of(8));
  flipped.back() ^= 0x10;  // the check byte of the only block
  EXPECT_EQ(to_string(cut_frame(flipped, K).frame->error()),
            R"(decrypt failed: DecryptionFailed { message: "Validation failed during C3 decryption" })");
}

}  // namespace
}  // namespace zarn_client::proto::frame
