// The line discipline of the page's terminal, as a Linux terminal's: what
// is typed is edited into lines before the program reads them, or taken a
// key at a time at a key wait. A plain state object, with no terminal and
// no promises: keys go in, and each call answers what follows from them,
//   { echo, line, key, interrupted }
// echo: the text to write to the terminal (nothing where it is ""); line:
// the bytes a waiting read takes (empty at the end of the input); key: the
// first byte of the key a waiting key wait takes; interrupted: Ctrl+C
// ended the program. The console (console.mjs) writes the echo and hands
// the line or the key to the program.
//
// The editing: echo, Backspace (a whole letter; over a Tab back to where
// it began), Ctrl+U, Ctrl+W, Enter; Ctrl+Z (echoed ^Z) or Ctrl+D (not
// echoed) end the input on an empty line and hand a typed one over without
// a line end (Ctrl+Z a line end of its own, as the terminal backend sets
// it). The column a line begins at comes from the program's output as it
// passes (wrote()), as the terminal's own line discipline counts it: the
// terminal is never asked where its cursor is.

const encoder = new TextEncoder();
export const CTRL_C = "\x03", CTRL_D = "\x04", CTRL_U = "\x15", CTRL_W = "\x17", CTRL_Z = "\x1a";

// The first key of `data`: an escape sequence whole, or one character.
export function firstKey(data) {
  if (data[0] !== "\x1b" || data.length === 1) return Array.from(data)[0];
  const m = /^\x1b(\[[0-?]*[ -/]*[@-~]|O.|.)/s.exec(data);
  return m ? m[0] : data;
}

// What the terminal echoes for a character of the line: control
// characters as ^X, a Tab as it stands.
const shown = (c) => (c < " " && c !== "\t") || c === "\x7f"
  ? "^" + String.fromCharCode(c.charCodeAt(0) ^ 0x40) : c;

// The output's text and escape sequences: a sequence that places the
// cursor in its row (CSI H, f, G, C, D) moves the column; the others, and
// OSC sequences, move nothing.
const PIECES = /\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)?|\x1b\[([0-?]*)[ -/]*([@-~])|\x1b[@-_]?|[^\x1b]+/g;

export function lineDiscipline() {
  let raw = ""; // keys typed at a key wait and not yet taken
  let line = []; // the line being typed, one character each
  let lineColumn = 0; // where its first character was echoed
  let column = 0; // the output's column, as its text has moved it
  let lines = []; // finished lines not yet read: text, or null for an end
  let typed = new Uint8Array(0); // the rest of a line the program has begun to read
  let waiting = ""; // "line" (a read), "key" (a key wait) or "" (neither)
  let readSize = 0; // what the waiting read takes at most
  let afterEnd = false; // the last read met an end: an Enter next belongs to it
  let ended = false;
  let waits = 0; // waits begun: reads and key waits that found nothing typed
  let counted = false; // this wait is counted
  // A key wait has given its key and the program has not acted since:
  // keys typed meanwhile are kept unechoed as at the key wait, as a
  // terminal still in the key wait's mode keeps them.
  let settling = false;
  const decode = new TextDecoder();

  // Everything typed and waited for is dropped: `end` says whether what is
  // typed from now on goes nowhere (the program ended) or to a new run.
  function clear(end) {
    raw = "";
    line = [];
    lines = [];
    typed = new Uint8Array(0);
    waiting = "";
    settling = false;
    afterEnd = false;
    ended = end;
  }

  // The column where the character at `at` of the line begins.
  function columnBefore(at) {
    let c = lineColumn;
    for (let i = 0; i < at; i++) {
      if (line[i] === "\t") c += 8 - (c % 8);
      else c += shown(line[i]).length;
    }
    return c;
  }

  function eraseOne() {
    if (line.length === 0) return "";
    const c = line.pop();
    if (c === "\t") return "\b".repeat(8 - (columnBefore(line.length) % 8));
    return shown(c).length === 2 ? "\b\b  \b\b" : "\b \b";
  }

  // One key edited into the line: its echo.
  function edit(key) {
    let echo = "";
    if (key === "\r" || key === "\n") {
      lines.push(line.join("") + "\n");
      line = [];
      return "\r\n";
    }
    if (key === "\x7f" || key === "\b") return eraseOne();
    if (key === CTRL_U) {
      while (line.length > 0) echo += eraseOne();
      return echo;
    }
    if (key === CTRL_W) {
      while (line.length > 0 && /\s/.test(line[line.length - 1])) echo += eraseOne();
      while (line.length > 0 && !/\s/.test(line[line.length - 1])) echo += eraseOne();
      return echo;
    }
    if (key === CTRL_Z || key === CTRL_D) {
      lines.push(line.length === 0 ? null : line.join(""));
      line = [];
      return key === CTRL_Z ? "^Z" : "";
    }
    if (line.length === 0) lineColumn = column;
    for (const c of key) {
      line.push(c);
      echo += shown(c);
    }
    return echo;
  }

  // A read takes what there is of the line it began: up to its size.
  function give() {
    const part = typed.subarray(0, readSize);
    typed = typed.subarray(part.length);
    return part;
  }

  // Gives the waiting read or key wait what there is for it. The first
  // thing a read takes after a read that met an end is dropped when it is
  // an Enter: that Enter belongs to the end.
  function serve(answer) {
    while (waiting === "line" && lines.length > 0) {
      const text = lines.shift();
      const belongs = afterEnd && text === "\n";
      afterEnd = text === null;
      if (belongs) {
        counted = false; // the read goes on: a new wait, as the terminal reads again
        continue;
      }
      waiting = "";
      typed = text === null ? new Uint8Array(0) : encoder.encode(text);
      answer.line = give();
    }
    while (waiting === "key" && (raw.length > 0 || lines.length > 0)) {
      let key;
      if (lines.length > 0) { // typed ahead: a key wait reads the lines too
        const text = lines[0] === null ? CTRL_Z : lines[0];
        key = firstKey(text);
        if (key.length < text.length) lines[0] = text.slice(key.length);
        else lines.shift();
      } else {
        key = firstKey(raw);
        raw = raw.slice(key.length);
        if (key === "\r") key = "\n"; // as the terminal gives Enter
      }
      const belongs = afterEnd && key === "\n";
      afterEnd = false;
      if (belongs) {
        counted = false;
        continue;
      }
      waiting = "";
      // What was typed after the key stays unread, for the next read.
      if (raw.length > 0) lines.push(raw.replace(/\r/g, "\n"));
      raw = "";
      settling = true;
      answer.key = encoder.encode(key)[0] || 0;
    }
    if (waiting && !counted && !ended) {
      counted = true;
      waits++;
    }
    return answer;
  }

  // The program acts again (it writes, reads, waits for a key or ends):
  // the keys kept since its last key wait are typed-ahead input.
  function acted() {
    if (!settling) return;
    settling = false;
    if (raw.length > 0) lines.push(raw.replace(/\r/g, "\n"));
    raw = "";
  }

  // The column where `text` written at the terminal leaves the cursor.
  function moved(text) {
    for (const [piece, params, final] of text.matchAll(PIECES)) {
      if (final) {
        const n = params.split(";").map((p) => Number(p) || 0);
        if (final === "H" || final === "f") column = Math.max(0, (n[1] || 1) - 1);
        else if (final === "G") column = Math.max(0, (n[0] || 1) - 1);
        else if (final === "C") column += n[0] || 1;
        else if (final === "D") column = Math.max(0, column - (n[0] || 1));
        continue;
      }
      if (piece[0] === "\x1b") continue;
      for (const c of piece) {
        if (c === "\n" || c === "\r") column = 0;
        else if (c === "\b") column = Math.max(0, column - 1);
        else if (c === "\t") column += 8 - (column % 8);
        else if (c >= " " && c !== "\x7f") column++;
      }
    }
  }

  // Keys typed: their echo, and what a waiting read or key wait takes.
  function type(data) {
    if (ended) return { echo: "" };
    const at = data.indexOf(CTRL_C);
    if (at >= 0) {
      const before = type(data.slice(0, at));
      const stopped = interrupt();
      return Object.assign(before, { echo: before.echo + stopped.echo, interrupted: stopped.interrupted });
    }
    let echo = "";
    if (waiting === "key" || settling) {
      raw += data;
    } else {
      for (let rest = data; rest.length > 0;) {
        const key = firstKey(rest);
        rest = rest.slice(key.length);
        echo += edit(key);
      }
    }
    moved(echo); // the echo moves the column, as output does
    return serve({ echo });
  }

  // Ctrl+C: echoed where the terminal echoes (everywhere but at a key
  // wait), then the program ends.
  function interrupt() {
    if (ended) return { echo: "" };
    const echo = waiting === "key" ? "" : "^C";
    clear(true);
    return { echo, interrupted: true };
  }

  return {
    type,
    // The program reads up to `size` bytes: { line } at once where there
    // is some, else {} and the read waits (a later type() answers it).
    read(size) {
      acted();
      readSize = size;
      if (typed.length > 0) return { line: give() };
      if (ended) return {};
      counted = false;
      waiting = "line";
      return serve({});
    },
    // The program waits for a key: { key } at once where one was typed
    // ahead, else {} and the wait goes on.
    key() {
      acted();
      if (ended) return {};
      counted = false;
      waiting = "key";
      return serve({});
    },
    // The program wrote `bytes` (UTF-8, or text): it has acted, and the
    // column is where the text leaves it.
    wrote(bytes) {
      acted();
      if (typeof bytes === "string") return moved(bytes);
      // Only what follows the last line end can move the column from 0.
      const end = Math.max(bytes.lastIndexOf(10), bytes.lastIndexOf(13));
      if (end >= 0) {
        column = 0;
        decode.decode(); // a new line begins a new letter
        bytes = bytes.subarray(end + 1);
      }
      if (bytes.length > 0) moved(decode.decode(bytes, { stream: true }));
    },
    interrupt,
    // A fresh discipline for the next run.
    reset() {
      clear(false);
      column = 0;
    },
    // The program has ended: what is typed from now on goes nowhere.
    close() {
      clear(true);
    },
    keysLeft: () => raw.length + lines.length,
    waits: () => waits,
    waiting: () => waiting,
    ended: () => ended,
  };
}
