// The screen of the backends that speak escape sequences (the terminal and
// the web page): clear, cursor, colours and title written as escapes into
// standard output, in its place among the text, and what has been changed,
// so that the backend can undo it at the end and make it again after a stop.
// The backend calls configure() from its init() and defines changed().
#pragma once

#include <string>

namespace con::backend::screen {

// How a `color` command recolours the whole window.
enum class WindowColours {
  osc,            // OSC 10/11 set the window's own colours; text uses 39/49
  linux_console,  // SGR, then ESC [ 8 ] makes the pair the default
  sgr_only,       // no way to change the window: the pair for later text
};

struct Settings {
  bool escapes = false;  // escapes are written at all
  bool colours = false;  // colour escapes too
  WindowColours window = WindowColours::osc;
  bool keeps_title = false;  // the terminal's own title is saved before the first change
};

void configure(const Settings& settings);

// The escapes that undo every change made so far.
std::string undo();
// The escapes that make the current title and the current colours again.
std::string redo_title();
std::string redo_colours();

// Defined by the backend: called after a change of what undo() and redo_*
// give.
void changed();

}  // namespace con::backend::screen
