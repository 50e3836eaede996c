// The scripted backend, for tests: nothing waits, nothing sounds, and every
// console operation is written into standard output as a marker such as
// {Sleep 3000} or {cls} at the point where it happens.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/backend.h"

namespace con::backend {

void init() {}

void marker(std::string_view text) {
  std::string line = "{";
  line.append(text);
  line.push_back('}');
  std::fputs(line.c_str(), stdout);
}

void clear_screen() {}
void window_colours(int, int) {}
void window_title(std::string_view) {}
int key_wait() { return 0; }
void text_attribute(unsigned) {}
void cursor_to(int, int) {}
void sleep_ms(unsigned long) {}
void tone(unsigned long, unsigned long) {}
void play_sound(const char*) {}

void end_for_closed_output() { _exit(0); }

}  // namespace con::backend
