// The web backend: the program (wasm32-wasi) runs in a worker of the page,
// its console is an in-page terminal that understands the escape
// sequences of the terminal backend, and the calls that wait (key waits,
// pauses, tones) block the worker, never the page, until the page answers.
//
// The page's runtime (web/runtime/) gives the program these functions, as
// imports of the module "con" (page.h); those the page's console answers
// are named in web/runtime/contract.mjs:
//   conKey()            the next key's first byte, not echoed (0: none came)
//   sleep(ms)           returns after that time (the runtime's own wait)
//   conTone(hz, ms)     returns when the tone has played
//   conSound(name, size) a sound file of the lesson (UTF-8), played in the
//                       background
// Standard input and output are plain WASI descriptors (streams.cpp).
//
// The screen calls are those of the terminal backend (backends/escapes/):
// the escape sequences of a colour terminal that understands OSC window
// colours, the same bytes; the page shows the window title.
#include <unistd.h>

#include <cstring>

#include "core/backend.h"
#include "backends/escapes/screen.h"
#include "backends/web/page.h"

extern "C" {
CON_PAGE(conKey) int con_page_key();
CON_PAGE(sleep) void con_page_sleep(double milliseconds);
CON_PAGE(conTone) void con_page_tone(double frequency, double milliseconds);
CON_PAGE(conSound) void con_page_sound(const char* name, std::size_t size);
}

namespace con::backend {

// The page's terminal takes every escape and the window colours; the page
// itself shows the title, and there is nothing to put back at the end.
void init() {
  screen::Settings settings;
  settings.escapes = true;
  settings.colours = true;
  settings.window = screen::WindowColours::osc;
  screen::configure(settings);
}

void screen::changed() {}

void marker(std::string_view) {}

int key_wait() { return con_page_key(); }

void sleep_ms(unsigned long milliseconds) { con_page_sleep(static_cast<double>(milliseconds)); }

void tone(unsigned long frequency, unsigned long milliseconds) {
  con_page_tone(static_cast<double>(frequency), static_cast<double>(milliseconds));
}

void play_sound(const char* file) {
  if (file == nullptr) file = "";
  con_page_sound(file, std::strlen(file));
}

void end_for_closed_output() { _exit(0); }

}  // namespace con::backend
