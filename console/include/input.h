// Reading answers the way every program of the suite treats bad input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <istream>
#include <limits>

namespace con {

enum class Answer {
  number,     // a value was read
  refused,    // the text was not a number of that type; its line was dropped
  ended,      // the input has ended
  too_small,  // a number below the range asked for (read_count only)
  too_large,  // a number above the range asked for (read_count only)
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

// Reads a whole number from `low` to `high` into `count`, by stream
// extraction. A number outside them, however many digits it has, is
// too_small or too_large, and what follows it on its line stays to be read,
// as after any number. Text that is no number is refused and dropped with
// the rest of its line. `count` changes only when the answer is number.
Answer read_count(std::istream& in, int& count, int low, int high);

// The same from a C stream, for a program that reads with scanf: it reads
// what scanf("%lld") reads, and leaves the stream where scanf would.
Answer read_count(std::FILE* in, int& count, int low, int high);

// Reads one whitespace-delimited word into a field of `size` bytes, cut to
// `size` - 1 characters and terminated; the rest of a longer word is
// dropped. False at the end of input, when the field is left as it was.
bool read_word(std::istream& in, char* field, std::size_t size);

// Reads a record's number field by stream extraction; a read that fails
// (text that is not a number, a number out of range, the end of input, or
// a stream that failed before) leaves the field as it was. The stream
// stays failed, so every later read takes nothing, as with a plain
// extraction.
template <typename T>
void read_field(std::istream& in, T& field) {
  T read{};
  if (in >> read) field = read;
}

// Reads one word into a record's text field, cut to fit it. On a failed
// stream the field is left as it was.
template <std::size_t N>
void read_field(std::istream& in, char (&field)[N]) {
  read_word(in, field, N);
}

}  // namespace con
