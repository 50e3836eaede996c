// What a backend of the console layer provides. The shared part
// (console.cpp) flushes, writes the texts common to both, and calls these.
#pragma once

#include <string_view>

namespace con::backend {

// Runs once before main, after the standard streams are in place.
void init();

// The scripted backend writes "{text}" into standard output; the terminal
// backend writes nothing.
void marker(std::string_view text);

void clear_screen();
// The whole window in background `bg` and foreground `fg` (0 to 15);
// -1 for both puts back the terminal's own colours.
void window_colours(int bg, int fg);
void window_title(std::string_view cp1251_text);
// Returns the first byte of the key, or 0 when there was no wait.
int key_wait();
void text_attribute(unsigned attribute);
void cursor_to(int x, int y);
void sleep_ms(unsigned long milliseconds);
void tone(unsigned long frequency, unsigned long milliseconds);
void play_sound(const char* file);

// Standard output has no reader any more (a pipe closed early, as in
// `program | head -1`): whatever is left to do cannot be seen, so the
// program ends here, with status 0, leaving the terminal as it was.
[[noreturn]] void end_for_closed_output();

}  // namespace con::backend
