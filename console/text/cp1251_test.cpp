// The code-page boundary in both directions, checked against the C
// library's own converter.
#include "text/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// What glibc's iconv makes of one Windows-1251 byte; empty where it has no
// character for it.
std::string iconv_utf8(unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  std::size_t il = 1, ol = sizeof out;
  std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return "";
  return std::string(out, op);
}

TEST(Cp1251ToUtf8, EveryUpperByteAgreesWithIconv) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string reference = iconv_utf8(static_cast<unsigned char>(b));
    std::string ours = con::cp1251_to_utf8(std::string(1, static_cast<char>(b)));
    if (reference.empty()) {
      EXPECT_EQ(b, 0x98) << "only 0x98 lacks a character";
      EXPECT_EQ(ours, "\xEF\xBF\xBD") << "0x98 is shown as the replacement character";
    } else {
      EXPECT_EQ(ours, reference) << "byte 0x" << std::hex << b;
    }
  }
}

TEST(Cp1251ToUtf8, AsciiAndCyrillicText) {
  EXPECT_EQ(con::cp1251_to_utf8("Size = 10\n\t"), "Size = 10\n\t");
  // The literal is Windows-1251 here, as in the programs.
  EXPECT_EQ(con::cp1251_to_utf8("Няма"), "\xD0\x9D\xD1\x8F\xD0\xBC\xD0\xB0");
}

TEST(Utf8ToCp1251, EveryUpperByteRoundTrips) {
  for (int b = 0x80; b <= 0xFF; ++b) {
    if (b == 0x98) continue;
    std::string utf8 = con::cp1251_to_utf8(std::string(1, static_cast<char>(b)));
    EXPECT_EQ(con::utf8_to_cp1251(utf8), std::string(1, static_cast<char>(b)))
        << "byte 0x" << std::hex << b;
  }
}

struct InputCase {
  const char* name;
  std::string utf8;
  std::string cp1251;
};

class Utf8ToCp1251Cases : public testing::TestWithParam<InputCase> {};

TEST_P(Utf8ToCp1251Cases, Converts) {
  EXPECT_EQ(con::utf8_to_cp1251(GetParam().utf8), GetParam().cp1251) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, Utf8ToCp1251Cases,
    testing::ValuesIn(std::vector<InputCase>{
        {"ascii", "abc 12\n", "abc 12\n"},
        {"cyrillic", "Иван", "\xC8\xE2\xE0\xED"},
        {"missing from the code page becomes ?", "\xE4\xB8\xAD|\xF0\x9F\x98\x80", "?|?"},
        {"lone continuation byte as it stands", std::string("a\x80z"), std::string("a\x80z")},
        {"latin-1 byte as it stands", std::string("\xE9t\xE9"), std::string("\xE9t\xE9")},
        {"overlong form as it stands", std::string("\xC0\xAF"), std::string("\xC0\xAF")},
        {"surrogate as it stands", std::string("\xED\xA0\x80"), std::string("\xED\xA0\x80")},
        {"cut sequence at the end as it stands", std::string("x\xD0"), std::string("x\xD0")},
        {"nul passes", std::string("a\0b", 3), std::string("a\0b", 3)},
    }),
    [](const testing::TestParamInfo<InputCase>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST(Utf8ToCp1251, SequenceSplitAcrossReadsWaitsForTheRest) {
  const unsigned char first[] = {'a', 0xD0};
  char out[4];
  std::size_t used = 0;
  EXPECT_EQ(con::utf8_to_cp1251(first, 2, false, out, &used), 1u);
  EXPECT_EQ(used, 1u) << "the lead byte waits for its continuation";
  const unsigned char whole[] = {0xD0, 0xAF};
  EXPECT_EQ(con::utf8_to_cp1251(whole, 2, false, out, &used), 1u);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 0xDF);
  EXPECT_EQ(used, 2u);
}

// Typed at a terminal, what is left of a letter half erased (its lead byte,
// or a lead byte and part of its continuation) before the line end or the
// end is dropped; the same bytes from a pipe stand as Windows-1251 bytes,
// where a word ending in "н" (0xED) before a line end is common.
TEST(Utf8ToCp1251, TypedLetterCutBeforeTheLineEndIsDropped) {
  struct Case {
    std::string in, typed, piped;
  };
  const Case cases[] = {
      {"\xD0\xB0\xD0\n", "\xE0\n", "\xE0\xD0\n"},
      {"x\xE2\x82\n", "x\n", "x\xE2\x82\n"},
      {"x\xD0", "x", "x\xD0"},
      {"\xC8\xE2\xE0\xED\n", "\xC8\xE2\xE0\n", "\xC8\xE2\xE0\xED\n"},
  };
  for (const Case& c : cases) {
    for (bool typed : {true, false}) {
      char out[16];
      std::size_t used = 0;
      std::size_t n = con::utf8_to_cp1251(reinterpret_cast<const unsigned char*>(c.in.data()),
                                          c.in.size(), true, out, &used, typed);
      EXPECT_EQ(std::string(out, n), typed ? c.typed : c.piped) << c.in << (typed ? " typed" : " piped");
      EXPECT_EQ(used, c.in.size());
    }
  }
}

}  // namespace
