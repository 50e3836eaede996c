// The byte-by-byte swap: whole objects of every type genswap uses, exactly
// `size` bytes, and the cases that must change nothing.
#include "swap.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

template <typename T>
void ExpectSwapped(T first, T second) {
  T a = first, b = second;
  swap(&a, &b, sizeof(T));
  EXPECT_EQ(a, second);
  EXPECT_EQ(b, first);
}

TEST(Swap, ExchangesWholeObjectsOfEveryType) {
  ExpectSwapped<float>(10.0f, 20.0f);
  ExpectSwapped<double>(555.0, 777.0);
  // Values that differ in every byte: a swap of fewer bytes than the type
  // holds leaves part of each behind.
  ExpectSwapped<unsigned long>(static_cast<unsigned long>(0x1122334455667788ULL),
                               static_cast<unsigned long>(0x99AABBCCDDEEFF00ULL));
  ExpectSwapped<double>(-0.1, 1e300);
}

TEST(Swap, ExchangesExactlySizeBytes) {
  char a[] = "abcdef";
  char b[] = "uvwxyz";
  swap(a, b, 3);
  EXPECT_STREQ(a, "uvwdef");
  EXPECT_STREQ(b, "abcxyz");
}

TEST(Swap, SizeZeroChangesNothing) {
  char a[] = "abc";
  char b[] = "xyz";
  swap(a, b, 0);
  EXPECT_STREQ(a, "abc");
  EXPECT_STREQ(b, "xyz");
}

TEST(Swap, EqualContentsStayEqual) {
  double c = 555, d = 555;
  swap(&c, &d, sizeof c);
  EXPECT_EQ(c, 555);
  EXPECT_EQ(d, 555);
}

}  // namespace
