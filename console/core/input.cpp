// Bounded word reads.
#include "input.h"

#include <cctype>

namespace con {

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
