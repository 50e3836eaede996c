// The terminal modes of standard input while the layer reads from it: the
// modes from before are kept, so that every end (a return, a signal, a
// stop) can put them back.
#pragma once

namespace con::tty_modes {

enum class Use {
  // A typed line: line editing and echo as they were, with Ctrl+Z ending
  // the input (a line end of its own, never a stop) and `iutf8` on, so that
  // Backspace erases a whole UTF-8 letter.
  line,
  // One key: no line editing, no echo, Ctrl+Z a key like any other; output
  // processing and Ctrl+C stay as they were.
  key,
};

// The byte Ctrl+Z sends.
constexpr unsigned char kCtrlZ = 0x1A;

// Switches standard input's terminal to the modes for `use`; false (and
// nothing changed) when standard input is not a terminal.
bool begin(Use use);
// Puts back the modes from before begin().
void end();

// The Enter typed after a Ctrl+Z or Ctrl+D that ended the input belongs to
// it: the next read, of a line or of a key, drops a line end that comes
// first. ended_by_key() notes such an end; enter_of_end(byte) says whether
// `byte`, the first of the next read, is that Enter (and forgets the end).
void ended_by_key();
bool enter_of_end(unsigned char byte);

// For signal handlers (async-signal-safe): the modes from before, or those
// of the use in progress again, when one is in progress.
void put_back();
void again();

}  // namespace con::tty_modes
