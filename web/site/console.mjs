// The console a program meets at the page's terminal, over the terminal's
// output (output.mjs), for any kind of program that reads and writes bytes:
//   write(bytes)      UTF-8 output to the terminal: a promise resolved once
//                     the terminal has it
//   read(size)        a promise of the next typed bytes (up to size; none:
//                     the input ended, for this read), with the line editing
//                     of a Linux terminal (line_discipline.mjs)
//   key()             a promise of the next key's first byte, not echoed
//   type(data)        keys typed at the terminal
//   stop()            what Ctrl+C does: ^C, the colours back, the end
//   reset()           a fresh console for the next run
//   close()           the program has ended: what is typed goes nowhere
// events: waiting(kind) whenever the program's waiting changes ("line",
// "key", or "" as it runs on); interrupted() after a Ctrl+C (or stop())
// ended the program. `coloursBack` is what gives the terminal its own
// colours back.
import { lineDiscipline } from "./line_discipline.mjs";

export function createConsole(out, events, coloursBack) {
  const discipline = lineDiscipline();
  let reader = null; // the waiting read's resolve
  let keyTaker = null; // the waiting key wait's resolve
  let shown = null; // the waiting last told

  const tell = () => {
    if (discipline.ended()) return;
    const now = discipline.waiting();
    if (now !== shown) {
      shown = now;
      if (events.waiting) events.waiting(now);
    }
  };

  // What the discipline answered: its echo drawn, the waiting read or key
  // wait given its line or key, the end told.
  function answer(a) {
    if (a.echo) {
      out.write(a.echo);
      out.flush();
    }
    if (a.line && reader) {
      const take = reader;
      reader = null;
      take(a.line);
    }
    if (a.key !== undefined && keyTaker) {
      const take = keyTaker;
      keyTaker = null;
      take(a.key);
    }
    if (a.interrupted) {
      reader = keyTaker = null;
      out.write(coloursBack);
      out.flush();
      if (events.interrupted) events.interrupted();
      return;
    }
    tell();
  }

  const forget = () => {
    reader = keyTaker = null;
    shown = null;
  };

  return {
    write(bytes) {
      discipline.wrote(bytes);
      return out.write(bytes);
    },
    // A read or key wait that waits shows what the program wrote before it
    // at once.
    read(size) {
      return new Promise((resolve) => {
        reader = resolve;
        const a = discipline.read(size);
        if (!a.line) out.flush();
        answer(a);
      });
    },
    key() {
      return new Promise((resolve) => {
        keyTaker = resolve;
        const a = discipline.key();
        if (a.key === undefined) out.flush();
        answer(a);
      });
    },
    type: (data) => answer(discipline.type(data)),
    stop: () => answer(discipline.interrupt()),
    reset() {
      discipline.reset();
      forget();
    },
    close() {
      discipline.close();
      forget();
    },
    keysLeft: discipline.keysLeft,
    waits: discipline.waits,
    waiting: discipline.waiting,
  };
}
