#include <zarn_client/gbk.hpp>

#include <cerrno>
#include <iconv.h>

#include <zarn_client/unicode.hpp>

namespace zarn_client::gbk {
namespace {

// iconv descriptors are not thread-safe, so each thread keeps its own pair.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset shift state
    return cd_;
  }

 private:
  iconv_t cd_;
};

Converter& encoder() {
  thread_local Converter c("GBK", "UTF-32LE");
  return c;
}

Converter& decoder() {
  // The GB18030 superset also reads four-byte sequences, as browsers do for GBK.
  thread_local Converter c("UTF-8", "GB18030");
  return c;
}

// Appends the GBK form of one non-ASCII code point; false when it has none.
bool encode_one(char32_t cp, Bytes& out) {
  if (cp == 0x20AC) {  // the euro sign, GBK's one single-byte extension
    out.push_back(0x80);
    return true;
  }
  auto& conv = encoder();
  if (!conv.valid()) return false;
  unsigned char in[4] = {static_cast<unsigned char>(cp), static_cast<unsigned char>(cp >> 8),
                         static_cast<unsigned char>(cp >> 16), static_cast<unsigned char>(cp >> 24)};
  unsigned char buf[8];
  char* inp = reinterpret_cast<char*>(in);
  char* outp = reinterpret_cast<char*>(buf);
  std::size_t inleft = 4, outleft = sizeof buf;
  if (iconv(conv.get(), &inp, &inleft, &outp, &outleft) == static_cast<std::size_t>(-1)) return false;
  out.insert(out.end(), buf, reinterpret_cast<unsigned char*>(outp));
  return true;
}

template <bool Replace>
std::optional<Bytes> encode_impl(std::string_view text) {
  Bytes out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    bool ok = true;
    char32_t cp = unicode::next(text, pos, &ok);
    if (ok && cp < 0x80) {
      out.push_back(static_cast<std::uint8_t>(cp));
      continue;
    }
    if (ok && encode_one(cp, out)) continue;
    if constexpr (!Replace) {
      return std::nullopt;
    } else {
      auto ref = "&#" + std::to_string(static_cast<unsigned long>(cp)) + ";";
      out.insert(out.end(), ref.begin(), ref.end());
    }
  }
  return out;
}

}  // namespace

std::optional<Bytes> encode(std::string_view text) { return encode_impl<false>(text); }

Bytes encode_replacing(std::string_view text) { return *encode_impl<true>(text); }

std::string decode(ByteView bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  auto& conv = decoder();
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // ASCII runs never need iconv.
    while (pos < bytes.size() && bytes[pos] < 0x80) out += static_cast<char>(bytes[pos++]);
    if (pos >= bytes.size()) break;
    std::size_t start = out.size();
    out.resize(start + (bytes.size() - pos) * 4 + 4);
    char* inp = const_cast<char*>(reinterpret_cast<const char*>(bytes.data() + pos));
    std::size_t inleft = bytes.size() - pos;
    char* outp = out.data() + start;
    std::size_t outleft = out.size() - start;
    std::size_t r = conv.valid() ? iconv(conv.get(), &inp, &inleft, &outp, &outleft)
                                 : static_cast<std::size_t>(-1);
    int err = conv.valid() ? errno : EILSEQ;
    out.resize(static_cast<std::size_t>(outp - out.data()));
    pos = bytes.size() - inleft;
    if (r != static_cast<std::size_t>(-1)) break;
    if (err == E2BIG) continue;
    // Recovery follows the usual web rule: a bad pair whose second byte is
    // ASCII keeps that byte for the next character.
    std::uint8_t lead = bytes[pos];
    if (lead == 0x80) {
      unicode::append(out, 0x20AC);
      pos += 1;
    } else if (pos + 1 < bytes.size() && lead >= 0x81 && lead <= 0xFE && bytes[pos + 1] >= 0x80) {
      unicode::append(out, unicode::replacement);
      pos += 2;
    } else if (err == EINVAL && lead >= 0x81 && lead <= 0xFE && pos + 1 < bytes.size() &&
               bytes[pos + 1] >= 0x30 && bytes[pos + 1] <= 0x39) {
      // a four-byte sequence cut short at the end
      unicode::append(out, unicode::replacement);
      break;
    } else {
      unicode::append(out, unicode::replacement);
      pos += 1;
    }
  }
  return out;
}

}  // namespace zarn_client::gbk
