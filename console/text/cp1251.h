// The code-page boundary: Windows-1251 inside the programs, UTF-8 outside.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace con {

// The Unicode code point of a Windows-1251 byte; U+FFFD for 0x98, the one
// byte that has no character.
char32_t cp1251_to_unicode(unsigned char byte);

// The Windows-1251 byte of a code point, or '?' where the code page lacks it.
unsigned char unicode_to_cp1251(char32_t code_point);

// Windows-1251 text as UTF-8.
std::string cp1251_to_utf8(std::string_view text);

// Writes the UTF-8 form of `size` bytes of `text` to `out`, which has room
// for 3 * `size` bytes, and returns how many it wrote. ASCII passes as it
// stands.
std::size_t cp1251_to_utf8(const char* text, std::size_t size, char* out);

// UTF-8 to Windows-1251, usable on a stream that arrives in pieces.
// A byte that does not start a valid UTF-8 sequence is taken as the
// Windows-1251 byte it is. A valid sequence that is cut off at the end of
// `in` is left unconsumed unless `at_end` is set, when its bytes are taken
// one by one as they stand. Writes at most `in_size` bytes to `out` and
// returns how many; `*consumed` receives how many input bytes were used.
// With `typed` (text typed at a terminal) the start of a sequence cut off
// by a line end or by the end is dropped instead: it is what is left of a
// letter half erased, not a letter.
std::size_t utf8_to_cp1251(const unsigned char* in, std::size_t in_size,
                           bool at_end, char* out, std::size_t* consumed,
                           bool typed = false);

// Whole-text form of the above.
std::string utf8_to_cp1251(std::string_view text);

}  // namespace con
