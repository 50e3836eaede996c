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
// Escape sequences written, as on a colour terminal:
//   ESC [ H  ESC [ 2 J      cursor to the top left, screen cleared
//   ESC [ row ; col H       cursor to a cell (1-based)
//   ESC [ fg ; bg m         text colours (SGR 30-37/90-97, 40-47/100-107)
//   ESC [ 0 m               text colours back to the terminal's own
//   ESC ] 10/11 ; #rrggbb BEL   the whole window's foreground/background
//   ESC [ 39 ; 49 m         text in the window's colours
//   ESC ] 110/111 ; BEL     the window's own colours back
//   ESC ] 0 ; text BEL      window title set (the page shows it)
#include <emscripten.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "backend.h"
#include "palette.h"
#include "streams.h"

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
void emit(const std::string& escapes) {
  std::fputs(escapes.c_str(), stdout);
  con::flush_all();
}

}  // namespace

void init() {}

void marker(std::string_view) {}

void clear_screen() { emit("\033[H\033[2J"); }

void window_colours(int bg, int fg) {
  if (bg < 0) {
    if (!g_window_coloured) return;
    emit("\033[0m\033]110;\007\033]111;\007");
    g_window_coloured = false;
    return;
  }
  std::string seq;
  seq += std::string("\033]11;") + palette_rgb(bg) + "\007";
  seq += std::string("\033]10;") + palette_rgb(fg) + "\007";
  // The text in the window's colours, so that the whole window, what is
  // written and what is cleared later, takes them.
  seq += "\033[39;49m";
  g_window_coloured = true;
  emit(seq);
}

void window_title(std::string_view text) {
  std::string seq = "\033]0;";
  for (char c : text) {
    unsigned char b = static_cast<unsigned char>(c);
    seq.push_back(b < 0x20 || b == 0x7F ? ' ' : c);
  }
  seq += "\007";
  emit(seq);
}

int key_wait() { return web_key(); }

void text_attribute(unsigned attribute) {
  int fg = static_cast<int>(attribute & 15);
  int bg = static_cast<int>((attribute >> 4) & 15);
  emit("\033[" + std::to_string(sgr_foreground(fg)) + ";" + std::to_string(sgr_background(bg)) +
       "m");
}

void cursor_to(int x, int y) {
  emit("\033[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H");
}

void sleep_ms(unsigned long milliseconds) { web_sleep(static_cast<double>(milliseconds)); }

void tone(unsigned long frequency, unsigned long milliseconds) {
  web_tone(static_cast<double>(frequency), static_cast<double>(milliseconds));
}

void play_sound(const char* file) { web_sound(file != nullptr ? file : ""); }

void end_for_closed_output() { _exit(0); }

}  // namespace con::backend
