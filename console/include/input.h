// Reading answers the way every program of the suite treats bad input.
#pragma once

#include <cstddef>
#include <istream>
#include <limits>

namespace con {

enum class Answer {
  number,   // a value was read
  refused,  // the text was not a number of that type; its line was dropped
  ended,    // the input has ended
};

// Reads a number by stream extraction. Text that is not a number, or a
// number past the range of T, is dropped with the rest of its line and the
// stream is usable again. `value` changes only when a number was read.
template <typename T>
Answer read_number(std::istream& in, T& value) {
  T read{};
  if (in >> read) {
    value = read;
    return Answer::number;
  }
  if (in.eof()) return Answer::ended;
  in.clear();
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  return in.eof() ? Answer::ended : Answer::refused;
}

// Reads one whitespace-delimited word into a field of `size` bytes, cut to
// `size` - 1 characters and terminated; the rest of a longer word is
// dropped. False at the end of input, when the field is left as it was.
bool read_word(std::istream& in, char* field, std::size_t size);

}  // namespace con
