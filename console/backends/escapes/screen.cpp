// The screen calls of the escape-writing backends (backend.h), and what
// they have changed. The sequences themselves are in core/escapes.h.
#include "backends/escapes/screen.h"

#include <cstdio>
#include <string>

#include "core/backend.h"
#include "core/escapes.h"
#include "text/cp1251.h"
#include "core/streams.h"

namespace con::backend {
namespace {

// Constant-initialised, so that it is ready for the backend's init(),
// which runs from another file's initialiser.
screen::Settings g_settings;
bool g_text_coloured = false;
bool g_window_coloured = false;
bool g_title_pushed = false;

// The escapes that make the current state again (UTF-8, as written).
struct Remade {
  std::string window_seq, text_seq, title_seq;
};

Remade& remade() {
  static Remade r;
  return r;
}

// Escapes go through stdout like the text, so they keep their place in it.
// They are ASCII, and a title is transcoded like any other text.
void emit(const std::string& sequence) {
  std::fputs(sequence.c_str(), stdout);
  con::flush_all();
}

// The escapes that give the window back its own colours.
std::string window_colours_off() {
  std::string undo = escapes::kColoursOff;
  if (g_settings.window == screen::WindowColours::osc) undo += escapes::kWindowColoursReset;
  if (g_settings.window == screen::WindowColours::linux_console)
    undo += escapes::kLinuxDefaultColours;
  return undo;
}

}  // namespace

namespace screen {

void configure(const Settings& settings) { g_settings = settings; }

std::string undo() {
  std::string undo;
  if (g_window_coloured) {
    undo += window_colours_off();
  } else if (g_text_coloured) {
    undo += escapes::kColoursOff;
  }
  if (g_title_pushed) undo += escapes::kTitlePop;
  return undo;
}

std::string redo_title() {
  return g_title_pushed ? escapes::kTitlePush + remade().title_seq : "";
}

std::string redo_colours() { return remade().window_seq + remade().text_seq; }

}  // namespace screen

void clear_screen() {
  if (g_settings.escapes) emit(escapes::clear_screen());
}

void window_colours(int bg, int fg) {
  if (!g_settings.colours) return;
  remade().text_seq.clear();  // the window's pair is also that of later text
  if (bg < 0) {
    if (!g_window_coloured) return;
    emit(window_colours_off());
    g_window_coloured = false;
    remade().window_seq.clear();
    screen::changed();
    return;
  }
  std::string seq;
  if (g_settings.window == screen::WindowColours::osc) {
    // The text takes the window's own colours, so the next `color`
    // recolours it too, with every empty cell.
    seq += escapes::window_colours(bg, fg);
  } else {
    seq += escapes::text_colours(fg, bg);
    if (g_settings.window == screen::WindowColours::linux_console)
      seq += escapes::kLinuxDefaultColours;
  }
  g_window_coloured = true;
  remade().window_seq = seq;
  screen::changed();
  emit(seq);
}

void window_title(std::string_view text) {
  if (!g_settings.escapes) return;
  std::string title = escapes::title(text);
  if (!g_settings.keeps_title) {
    emit(title);
    return;
  }
  std::string seq = g_title_pushed ? title : escapes::kTitlePush + title;
  g_title_pushed = true;
  remade().title_seq = con::cp1251_to_utf8(title);
  screen::changed();
  emit(seq);
}

void text_attribute(unsigned attribute) {
  if (!g_settings.colours) return;
  int fg = static_cast<int>(attribute & 15);
  int bg = static_cast<int>((attribute >> 4) & 15);
  g_text_coloured = true;
  remade().text_seq = escapes::text_colours(fg, bg);
  screen::changed();
  emit(remade().text_seq);
}

void cursor_to(int x, int y) {
  if (g_settings.escapes) emit(escapes::cursor_to(x, y));
}

}  // namespace con::backend
