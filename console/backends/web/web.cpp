// The web backend: the program runs in a page, its console is an in-page
// terminal that understands the escape sequences of the terminal backend,
// and the calls that wait (key waits, pauses, tones) wait on the page's
// promises through Asyncify, so the page stays responsive meanwhile.
//
// The page gives the module these functions (web/site/lesson.js):
//   conWrite(bytes)        UTF-8 output for the terminal
//   conRead(size)          a promise of the next typed UTF-8 bytes; none at the end
//   conKey()               a promise of the next key's first byte, not echoed
//   conTone(hz, ms)        a promise that ends when the tone has played
//   conSleep(ms)           a promise that ends after that time
//   conSound(name)         a sound file of the lesson, played in the background
//
// The screen calls are those of the terminal backend (backends/escapes/):
// the escape sequences of a colour terminal that understands OSC window
// colours, the same bytes; the page shows the window title.
#include <emscripten.h>
#include <unistd.h>


#include "core/backend.h"
#include "backends/escapes/screen.h"

EM_ASYNC_JS(int, web_key, (), {
  if (!Module["conKey"]) return 0;
  return await Module["conKey"]();
});

EM_ASYNC_JS(void, web_sleep, (double milliseconds), {
  if (Module["conSleep"]) {
    await Module["conSleep"](milliseconds);
  } else {
    await new Promise(function (resolve) { setTimeout(resolve, milliseconds); });
  }
});

EM_ASYNC_JS(void, web_tone, (double frequency, double milliseconds), {
  if (Module["conTone"]) {
    await Module["conTone"](frequency, milliseconds);
  } else {
    await new Promise(function (resolve) { setTimeout(resolve, milliseconds); });
  }
});

EM_JS(void, web_sound, (const char* name), {
  if (Module["conSound"]) Module["conSound"](UTF8ToString(name));
});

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

int key_wait() { return web_key(); }

void sleep_ms(unsigned long milliseconds) { web_sleep(static_cast<double>(milliseconds)); }

void tone(unsigned long frequency, unsigned long milliseconds) {
  web_tone(static_cast<double>(frequency), static_cast<double>(milliseconds));
}

void play_sound(const char* file) { web_sound(file != nullptr ? file : ""); }

void end_for_closed_output() { _exit(0); }

}  // namespace con::backend
