// Counts read and checked against their range, and bounded word reads.
#include "input.h"

#include <cctype>

namespace con {
namespace {

// A number that was read, against the range asked for.
Answer InRange(long long value, int low, int high, int& count) {
  if (value < low) return Answer::too_small;
  if (value > high) return Answer::too_large;
  count = static_cast<int>(value);
  return Answer::number;
}

}  // namespace

Answer read_count(std::istream& in, int& count, int low, int high) {
  long long value = 0;
  if (in >> value) return InRange(value, low, high, count);
  // A number past the range of long long is stored as the nearest end of
  // it; text that is no number leaves 0.
  if (value == std::numeric_limits<long long>::max() ||
      value == std::numeric_limits<long long>::min()) {
    in.clear(in.rdstate() & ~std::ios_base::failbit);
    return value > 0 ? Answer::too_large : Answer::too_small;
  }
  if (in.eof()) return Answer::ended;
  in.clear();
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return in.eof() ? Answer::ended : Answer::refused;
}

Answer read_count(std::FILE* in, int& count, int low, int high) {
  int c;
  do c = std::getc(in);
  while (c != EOF && std::isspace(c));
  if (c == EOF) return Answer::ended;
  bool negative = c == '-';
  if (c == '-' || c == '+') c = std::getc(in);
  if (c < '0' || c > '9') {
    while (c != EOF && c != '\n') c = std::getc(in);
    return c == EOF ? Answer::ended : Answer::refused;
  }
  // Past a dozen digits the value stops growing: it is out of any int's
  // range already, and the digits are still taken, as scanf takes them.
  const long long kPastInt = 1000000000000LL;
  long long value = 0;
  for (; c >= '0' && c <= '9'; c = std::getc(in))
    if (value < kPastInt) value = value * 10 + (c - '0');
  if (c != EOF) std::ungetc(c, in);
  return InRange(negative ? -value : value, low, high, count);
}

bool read_word(std::istream& in, char* field, std::size_t size) {
  std::istream::sentry ready(in);  // skips leading blanks and line ends
  if (!ready || size == 0) return false;
  std::size_t length = 0;
  std::streambuf* buffer = in.rdbuf();
  for (;;) {
    int c = buffer->sgetc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios_base::eofbit);
      break;
    }
    if (std::isspace(static_cast<unsigned char>(c))) break;
    if (length + 1 < size) field[length++] = static_cast<char>(c);
    buffer->sbumpc();
  }
  field[length] = '\0';
  return true;
}

}  // namespace con
