// Windows-1251 <-> UTF-8 conversion tables and decoders.
#include "text/cp1251.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace con {
namespace {

// Code points of the bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F.
constexpr std::array<char32_t, 64> kUpper = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Length of the sequence a lead byte announces, 0 for a byte that cannot
// lead one.
int sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `b` may stand at place `index` (1 to 3) of a sequence led by `lead`.
bool continues(unsigned char lead, int index, unsigned char b) {
  if (index == 1) {
    if (lead == 0xE0) return b >= 0xA0 && b <= 0xBF;
    if (lead == 0xED) return b >= 0x80 && b <= 0x9F;  // no surrogates
    if (lead == 0xF0) return b >= 0x90 && b <= 0xBF;
    if (lead == 0xF4) return b >= 0x80 && b <= 0x8F;
  }
  return b >= 0x80 && b <= 0xBF;
}

}  // namespace

char32_t cp1251_to_unicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return 0x0410 + (byte - 0xC0);
  return kUpper[byte - 0x80];
}

unsigned char unicode_to_cp1251(char32_t code_point) {
  if (code_point < 0x80) return static_cast<unsigned char>(code_point);
  if (code_point >= 0x0410 && code_point <= 0x044F)
    return static_cast<unsigned char>(0xC0 + (code_point - 0x0410));
  for (std::size_t i = 0; i < kUpper.size(); ++i)
    if (kUpper[i] == code_point && code_point != 0xFFFD)
      return static_cast<unsigned char>(0x80 + i);
  return '?';
}

std::size_t cp1251_to_utf8(const char* text, std::size_t size, char* out) {
  std::size_t o = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // Runs of ASCII, the bulk of most output, go eight bytes at a time.
    while (size - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, text + i, 8);
      if ((word & 0x8080808080808080ull) != 0) break;
      std::memcpy(out + o, &word, 8);
      i += 8;
      o += 8;
    }
    if (i == size) break;
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out[o++] = static_cast<char>(byte);
      continue;
    }
    char32_t cp = cp1251_to_unicode(byte);
    if (cp < 0x800) {
      out[o++] = static_cast<char>(0xC0 | (cp >> 6));
      out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out[o++] = static_cast<char>(0xE0 | (cp >> 12));
      out[o++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out[o++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return o;
}

std::string cp1251_to_utf8(std::string_view text) {
  std::string out(text.size() * 3, '\0');
  out.resize(cp1251_to_utf8(text.data(), text.size(), out.data()));
  return out;
}

std::size_t utf8_to_cp1251(const unsigned char* in, std::size_t in_size,
                           bool at_end, char* out, std::size_t* consumed,
                           bool typed) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < in_size) {
    unsigned char lead = in[i];
    int len = sequence_length(lead);
    if (len == 1) {
      out[o++] = static_cast<char>(lead);
      ++i;
      continue;
    }
    int valid = 1;  // bytes of the sequence seen to be valid so far
    while (len > 1 && valid < len && i + valid < in_size &&
           continues(lead, valid, in[i + valid]))
      ++valid;
    if (len > 1 && valid == len) {
      char32_t cp = lead & (0x7F >> len);
      for (int k = 1; k < len; ++k) cp = (cp << 6) | (in[i + k] & 0x3F);
      out[o++] = static_cast<char>(unicode_to_cp1251(cp));
      i += len;
      continue;
    }
    if (len > 1 && i + valid == in_size && !at_end) break;  // wait for more
    if (typed && len > 1 && (i + valid == in_size || in[i + valid] == '\n')) {
      i += valid;  // a cut-off letter before the line end
      continue;
    }
    out[o++] = static_cast<char>(lead);  // not UTF-8: the byte as it stands
    ++i;
  }
  *consumed = i;
  return o;
}

std::string utf8_to_cp1251(std::string_view text) {
  std::string out(text.size(), '\0');
  std::size_t used = 0;
  std::size_t n = utf8_to_cp1251(reinterpret_cast<const unsigned char*>(text.data()),
                                 text.size(), true, out.data(), &used);
  out.resize(n);
  return out;
}

}  // namespace con
