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
// It writes the escape sequences of a colour terminal that understands OSC
// window colours (escapes.h), the same bytes as the terminal backend; the
// page shows the window title.
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/backend.h"
#include "core/escapes.h"
#include "text/streams.h"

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
namespace {

bool g_window_coloured = false;

// Escapes go through stdout like the text, so they keep their place in it
// (and a title is transcoded like any other text).
void emit(const std::string& sequence) {
  std::fputs(sequence.c_str(), stdout);
  con::flush_all();
}

}  // namespace

void init() {}

void marker(std::string_view) {}

void clear_screen() { emit(escapes::clear_screen()); }

void window_colours(int bg, int fg) {
  if (bg < 0) {
    if (!g_window_coloured) return;
    emit(std::string(escapes::kColoursOff) + escapes::kWindowColoursReset);
    g_window_coloured = false;
    return;
  }
  g_window_coloured = true;
  emit(escapes::window_colours(bg, fg));
}

void window_title(std::string_view text) { emit(escapes::title(text)); }

int key_wait() { return web_key(); }

void text_attribute(unsigned attribute) {
  int fg = static_cast<int>(attribute & 15);
  int bg = static_cast<int>((attribute >> 4) & 15);
  emit(escapes::text_colours(fg, bg));
}

void cursor_to(int x, int y) { emit(escapes::cursor_to(x, y)); }

void sleep_ms(unsigned long milliseconds) { web_sleep(static_cast<double>(milliseconds)); }

void tone(unsigned long frequency, unsigned long milliseconds) {
  web_tone(static_cast<double>(frequency), static_cast<double>(milliseconds));
}

void play_sound(const char* file) { web_sound(file != nullptr ? file : ""); }

void end_for_closed_output() { _exit(0); }

}  // namespace con::backend
