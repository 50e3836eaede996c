// The terminal modes of standard input while the program runs: the
// terminal's own are kept, so that every end (a return, a signal, a stop)
// can put them back. Between key waits the program's modes are those of a
// typed line, also while it prints or pauses, so that a Ctrl+Z typed
// ahead ends the input when it is read and never stops the program.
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

// Saves the terminal's modes and sets the program's for a typed line;
// false (and nothing changed) when standard input is not a terminal. Once
// is enough: later calls only say whether it was done.
bool take_over();
// Switches standard input's terminal to the modes for `use` (taking it
// over first if that was not done); false when it is not a terminal.
bool begin(Use use);
// Back to the modes for a typed line after a key wait.
void end();
// Puts back the terminal's own modes for good: the program ends.
void release();

// The Enter typed after a Ctrl+Z or Ctrl+D that ended the input belongs to
// it: the next read, of a line or of a key, drops a line end that comes
// first. ended_by_key() notes such an end; enter_of_end(byte) says whether
// `byte`, the first of the next read, is that Enter (and forgets the end).
void ended_by_key();
bool enter_of_end(unsigned char byte);

// For signal handlers (async-signal-safe): the terminal's own modes, or the
// program's again (those of a key wait, when one is on).
void put_back();
void again();

}  // namespace con::tty_modes
