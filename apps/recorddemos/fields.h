// Reading record fields by stream extraction, without a failed read ever
// leaving a field unset or a text written past its field.
#pragma once

#include <cstddef>
#include <istream>

#include "input.h"

// Reads a number into `field`; a read that fails (text that is not a
// number, a number out of range, the end of input, or a stream that failed
// before) leaves the field as it was. The stream stays failed, so every
// later read takes nothing, as with a plain extraction.
template <typename T>
void ReadField(std::istream& in, T& field) {
  T read{};
  if (in >> read) field = read;
}

// Reads one word into a text field, cut to fit it. On a failed stream the
// field is left as it was.
template <std::size_t N>
void ReadField(std::istream& in, char (&field)[N]) {
  con::read_word(in, field, N);
}
