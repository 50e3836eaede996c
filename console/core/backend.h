// What a backend of the console layer provides: the contract that each of
// backends/terminal, backends/windows, backends/web and backends/script
// fulfils, one of them linked into each program. The shared part
// (core/console.cpp) flushes the program's output, writes the texts common
// to every backend, and then calls these. The real backends act on a
// terminal, a Windows console or a page; the scripted one only writes
// markers, for tests. Every call returns at once unless it says otherwise,
// and none fails: what a console cannot do is left undone.
#pragma once

#include <string_view>

namespace con::backend {

// Runs once before main, after the standard streams are in place.
void init();

// The scripted backend writes "{text}" into standard output; the terminal
// backend writes nothing.
void marker(std::string_view text);

// Clears the screen and puts the cursor at its top left corner.
void clear_screen();
// The whole window in background `bg` and foreground `fg` (0 to 15);
// -1 for both puts back the terminal's own colours.
void window_colours(int bg, int fg);
// The window's title, from Windows-1251 text; control bytes become blanks.
void window_title(std::string_view cp1251_text);
// Waits for one key without echo and returns its first byte (the rest of
// an escape sequence or a UTF-8 character is taken too); 0 when there was
// no wait (input not a terminal, the scripted backend) or no key came.
int key_wait();
// The colours of the text written from now on: bits 0-3 of `attribute`
// are the foreground, bits 4-7 the background (0 to 15 each); the higher
// bits are not read.
void text_attribute(unsigned attribute);
// The cursor to column x, row y, both from 0 at the top left corner.
void cursor_to(int x, int y);
// Returns after `milliseconds` (the scripted backend at once).
void sleep_ms(unsigned long milliseconds);
// A tone of `frequency` Hz; returns after `milliseconds` whether or not a
// sound device played it (the scripted backend at once).
void tone(unsigned long frequency, unsigned long milliseconds);
// Starts playing the WAV file `file` in the background, in place of any
// sound still playing, and returns at once; a file that cannot be found or
// read plays the chime in its place, and without a sound device nothing
// plays.
void play_sound(const char* file);

// Standard output has no reader any more (a pipe closed early, as in
// `program | head -1`): whatever is left to do cannot be seen, so the
// program ends here, with status 0, leaving the terminal as it was.
[[noreturn]] void end_for_closed_output();

}  // namespace con::backend
