// The console of a lesson program in the page, in two parts.
//
// LessonConsole.create(term, events): the console a program meets at a
// terminal, over an xterm.js terminal, for any kind of program that reads
// and writes bytes:
//   write(bytes)      UTF-8 output to the terminal
//   read(size)        a promise of the next typed bytes (up to size; none:
//                     the input ended, for this read), with the line editing
//                     of a Linux terminal
//   key()             a promise of the next key's first byte, not echoed
//   stop()            what Ctrl+C does: ^C, the colours back, the end
//   reset()           a fresh console for the next run
// events: state(text) whenever the waiting changes; interrupted() after a
// Ctrl+C (or stop()) ended the program.
// LessonConsole.sound(): tone(hz, ms) and play(name) through Web Audio.
//
// The lesson page itself (the part at the end) starts the program with them
// through the page's runtime (runtime.js: startProgram for the lesson's own
// program, LessonRuntime for any other), which runs it in a worker.
(function () {
  "use strict";

  const encoder = new TextEncoder();
  const CTRL_C = "\x03", CTRL_D = "\x04", CTRL_U = "\x15", CTRL_W = "\x17", CTRL_Z = "\x1a";

  // The first key of `data`: an escape sequence whole, or one character.
  function firstKey(data) {
    if (data[0] !== "\x1b" || data.length === 1) return Array.from(data)[0];
    const m = /^\x1b(\[[0-?]*[ -/]*[@-~]|O.|.)/s.exec(data);
    return m ? m[0] : data;
  }

  function create(term, events) {
    let raw = ""; // keys typed at a key wait and not yet taken
    let line = []; // the line being typed, one character each
    let lineColumn = 0; // where its first character was echoed
    let lines = []; // finished lines not yet read: text, or null for an end
    let typed = new Uint8Array(0); // the rest of a line the program has begun to read
    let reader = null; // takes the next finished line (bytes; empty at the end)
    let keyTaker = null; // takes the next key
    let afterEnd = false; // the last read met an end: an Enter next belongs to it
    let ended = false;
    let waits = 0; // waits begun: reads and key waits that found nothing typed
    let counted = false; // this wait is counted
    // A key wait has given its key and the program has not acted since:
    // keys typed meanwhile are kept unechoed as at the key wait, as a
    // terminal still in the key wait's mode keeps them.
    let settling = false;

    const state = (text) => events.state && events.state(text);

    // What the terminal echoes for a character of the line: control
    // characters as ^X, a Tab as it stands.
    const shown = (c) => (c < " " && c !== "\t") || c === "\x7f"
      ? "^" + String.fromCharCode(c.charCodeAt(0) ^ 0x40) : c;

    // The column where the character at `at` begins: the line's own column
    // and the widths of what comes before it.
    function columnBefore(at) {
      let column = lineColumn;
      for (let i = 0; i < at; i++) {
        const c = line[i];
        if (c === "\t") column += 8 - (column % 8);
        else column += shown(c).length === 2 ? 2 : 1;
      }
      return column;
    }

    function eraseOne() {
      if (line.length === 0) return;
      const c = line.pop();
      if (c === "\t") {
        const from = columnBefore(line.length);
        term.write("\b".repeat(8 - (from % 8)));
      } else if (shown(c).length === 2) {
        term.write("\b\b  \b\b");
      } else {
        term.write("\b \b");
      }
    }

    function finish(text) {
      line = [];
      lines.push(text);
    }

    // Typed keys are edited as they come, as a Linux terminal's line
    // discipline does (with Ctrl+Z as a line end of its own, as the
    // terminal backend sets it): echo, Backspace (a whole letter; over a
    // Tab back to where it began), Ctrl+U, Ctrl+W, Enter; Ctrl+Z (echoed
    // ^Z) or Ctrl+D (not echoed) end the input on an empty line and hand a
    // typed one over without a line end.
    function edit(key) {
      if (key === "\r" || key === "\n") {
        term.write("\r\n");
        finish(line.join("") + "\n");
      } else if (key === "\x7f" || key === "\b") {
        eraseOne();
      } else if (key === CTRL_U) {
        while (line.length > 0) eraseOne();
      } else if (key === CTRL_W) {
        while (line.length > 0 && /\s/.test(line[line.length - 1])) eraseOne();
        while (line.length > 0 && !/\s/.test(line[line.length - 1])) eraseOne();
      } else if (key === CTRL_Z || key === CTRL_D) {
        if (key === CTRL_Z) term.write("^Z");
        finish(line.length === 0 ? null : line.join(""));
      } else {
        if (line.length === 0) lineColumn = term.buffer.active.cursorX;
        for (const c of key) {
          line.push(c);
          term.write(shown(c));
        }
      }
    }

    // Gives a waiting read or key wait what there is for it. The first
    // thing a read takes after a read that met an end is dropped when it
    // is an Enter: that Enter belongs to the end.
    function serve() {
      while (reader && lines.length > 0) {
        const text = lines.shift();
        const belongs = afterEnd && text === "\n";
        afterEnd = text === null;
        if (belongs) {
          counted = false; // the read goes on: a new wait, as the terminal reads again
          continue;
        }
        const take = reader;
        reader = null;
        take(text === null ? new Uint8Array(0) : encoder.encode(text));
      }
      while (keyTaker && (raw.length > 0 || lines.length > 0)) {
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
        const take = keyTaker;
        keyTaker = null;
        // What was typed after the key stays unread, for the next read.
        if (raw.length > 0) lines.push(raw.replace(/\r/g, "\n"));
        raw = "";
        take(key);
      }
      if (ended) return;
      if ((reader || keyTaker) && !counted) {
        counted = true;
        waits++;
      }
      if (reader) state("waiting for a line");
      else if (keyTaker) state("waiting for a key");
    }

    // Ctrl+C: echoed where the terminal echoes (everywhere but at a key
    // wait), then the program ends and the terminal gets its own colours
    // back, as the terminal backend gives them back at a signal.
    function stop() {
      if (ended) return;
      if (!keyTaker) term.write("^C");
      term.write("\x1b[0m\x1b]110;\x07\x1b]111;\x07");
      ended = true;
      settling = false;
      reader = keyTaker = null;
      raw = "";
      lines = [];
      if (events.interrupted) events.interrupted();
    }

    function type(data) {
      if (ended) return;
      const at = data.indexOf(CTRL_C);
      if (at >= 0) {
        type(data.slice(0, at));
        stop();
        return;
      }
      if (keyTaker || settling) {
        raw += data;
      } else {
        for (let rest = data; rest.length > 0;) {
          const key = firstKey(rest);
          rest = rest.slice(key.length);
          edit(key);
        }
      }
      serve();
    }

    // The program acts again (it writes, reads, waits for a key or ends):
    // the keys kept since its last key wait are typed-ahead input.
    function acted() {
      if (!settling) return;
      settling = false;
      if (raw.length > 0) lines.push(raw.replace(/\r/g, "\n"));
      raw = "";
    }

    function read(size) {
      acted();
      const give = () => {
        const part = typed.subarray(0, size);
        typed = typed.subarray(part.length);
        if (!ended) state("running");
        return part;
      };
      if (typed.length > 0) return Promise.resolve(give());
      return new Promise((resolve) => {
        counted = false;
        reader = (bytes) => {
          typed = bytes;
          resolve(give());
        };
        serve();
      });
    }

    function key() {
      acted();
      return new Promise((resolve) => {
        counted = false;
        keyTaker = (k) => {
          settling = true;
          state("running");
          resolve(encoder.encode(k)[0] || 0);
        };
        serve();
      });
    }

    function reset() {
      raw = "";
      line = [];
      lines = [];
      typed = new Uint8Array(0);
      reader = keyTaker = null;
      afterEnd = ended = settling = false;
    }

    // The program has ended: what is typed from now on goes nowhere.
    function close() {
      ended = true;
      settling = false;
      reader = keyTaker = null;
      raw = "";
      lines = [];
    }

    return {
      write: (bytes) => {
        acted();
        term.write(bytes);
      },
      read, key, stop, reset, type, close,
      keysLeft: () => raw.length + lines.length,
      waits: () => waits,
      waiting: () => (reader ? "line" : keyTaker ? "key" : ""),
    };
  }

  // Tones and sound files through Web Audio, once a gesture allowed it.
  function sound() {
    let audio = null;
    function resume() {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!audio && Context) audio = new Context();
      if (audio) audio.resume();
    }
    function tone(frequency, milliseconds) {
      if (audio && frequency > 0 && milliseconds > 0) {
        const oscillator = audio.createOscillator();
        const gain = audio.createGain();
        oscillator.type = "sine";
        oscillator.frequency.value = Math.min(frequency, audio.sampleRate / 2);
        gain.gain.value = 0.2;
        oscillator.connect(gain).connect(audio.destination);
        const at = audio.currentTime;
        oscillator.start(at);
        oscillator.stop(at + milliseconds / 1000);
      }
      return new Promise((resolve) => setTimeout(resolve, milliseconds));
    }
    // The sound file from the lesson's folder; the default chime where it
    // is missing or unreadable.
    function play(name) {
      if (!audio) return;
      const chime = () => {
        tone(880, 120);
        setTimeout(() => tone(660, 180), 130);
      };
      fetch(name)
        .then((response) => (response.ok ? response.arrayBuffer() : Promise.reject()))
        .then((data) => audio.decodeAudioData(data))
        .then((buffer) => {
          const source = audio.createBufferSource();
          source.buffer = buffer;
          source.connect(audio.destination);
          source.start();
        })
        .catch(chime);
    }
    return { resume, tone, play };
  }

  // The classic console palette, in ANSI order (red and blue swapped).
  const theme = {
    background: "#000000", foreground: "#c0c0c0", cursor: "#c0c0c0", cursorAccent: "#000000",
    black: "#000000", red: "#800000", green: "#008000", yellow: "#808000",
    blue: "#000080", magenta: "#800080", cyan: "#008080", white: "#c0c0c0",
    brightBlack: "#808080", brightRed: "#ff0000", brightGreen: "#00ff00",
    brightYellow: "#ffff00", brightBlue: "#0000ff", brightMagenta: "#ff00ff",
    brightCyan: "#00ffff", brightWhite: "#ffffff",
  };

  // What an on-screen keyboard types into the terminal's hidden text field
  // reaches the program as the same text typed at a keyboard: the field's
  // text is compared before and after each change, and the change goes out
  // at once as Backspaces and letters (a line Enter ends as "\r"), whether
  // it came as typed text, a composition or its commit, a word replaced or a
  // letter erased. So a word still being composed is typed letter by letter
  // (a key wait takes a tap of a letter as its key), an Enter before its
  // commit finds it typed already, and a key whose keydown says only
  // "composing" (229) is taken from the text that follows it, whenever that
  // comes. Keys with a keydown of their own (Enter, the arrows, a desktop's
  // keys) stay with xterm.js. Gives `typed(data)`, for keys typed otherwise
  // (the key bar), which keeps the field in step.
  function onScreenKeyboard(term, element, send) {
    const field = term.textarea;
    for (const [k, v] of [["autocomplete", "off"], ["autocorrect", "off"], ["autocapitalize", "none"],
      ["spellcheck", "false"], ["enterkeyhint", "enter"], ["aria-label", words.terminal]])
      field.setAttribute(k, v);
    let before = ""; // the field's text before the change under way
    let ended = 0; // letters of it already ended by an Enter
    let composing = false;
    // xterm.js typed something for the key being pressed: the text the
    // browser may still put into the field for it is typed already.
    let keyed = false, sending = false;
    term.onData(() => {
      if (!sending) keyed = true;
    });
    const type = (data) => {
      sending = true;
      try {
        send(data);
      } finally {
        sending = false;
      }
    };
    const mine = (e) => e.target === field;
    const clear = () => {
      field.value = before = "";
      ended = 0;
    };
    function changed(from, to) {
      const a = Array.from(from), b = Array.from(to);
      let same = 0;
      while (same < a.length && same < b.length && a[same] === b[same]) same++;
      const at = Math.max(same, ended); // what was ended by an Enter stays
      const erased = Math.max(0, a.length - at);
      const added = b.slice(at).join("");
      ended = Math.min(ended, b.length);
      if (erased + added.length === 0) return;
      type("\x7f".repeat(erased) + added.replace(/\r\n?|\n/g, "\r"));
      const line = added.search(/[\r\n][^\r\n]*$/);
      if (line >= 0) {
        if (composing) ended = b.length - Array.from(added.slice(line + 1)).length;
        else clear();
      }
    }
    const on = (type, handler) => element.addEventListener(type, (e) => {
      if (mine(e)) handler(e);
    }, true);
    on("beforeinput", () => {
      before = field.value;
    });
    on("input", (e) => {
      e.stopPropagation(); // xterm.js would take some of it a second time, or lose it
      if (!keyed) changed(before, field.value);
      before = field.value;
    });
    on("compositionstart", (e) => {
      e.stopPropagation();
      composing = true;
    });
    on("compositionupdate", (e) => e.stopPropagation());
    on("compositionend", (e) => {
      e.stopPropagation();
      composing = false;
      if (field.value !== before) changed(before, field.value);
      if (ended > 0) clear();
      else before = field.value;
    });
    on("keyup", () => {
      keyed = false;
    });
    on("keydown", (e) => {
      keyed = false;
      if (e.key === "Enter" && (composing || e.isComposing)) {
        // The word is typed already; its commit, when it comes, adds nothing.
        e.preventDefault();
        e.stopPropagation();
        type("\r");
        ended = Array.from(field.value).length;
      } else if (e.keyCode === 229 || e.isComposing) {
        e.stopPropagation(); // its text comes with the input that follows
      } else if (e.key === "Enter" || (e.ctrlKey && /^[cC]$/.test(e.key))) {
        clear(); // as xterm.js clears it, the line being ended
      }
    });
    on("blur", () => {
      if (!composing) clear();
    });
    // A key typed otherwise stands between the field's text and what comes
    // after it: no later change of the field reaches back across it.
    return (data) => {
      type(data);
      if (composing) ended = Array.from(field.value).length;
      else clear();
    };
  }

  // A live region for a screen reader: the program's text as it comes,
  // without its escape sequences, a little at a time, the last lines kept.
  function readAloud(region) {
    if (!region) return () => {};
    const decoder = new TextDecoder();
    let pending = "";
    let timer = 0;
    const flush = () => {
      timer = 0;
      const text = pending
        .replace(/\x1b\][^\x07\x1b]*(\x07|\x1b\\)?|\x1b\[[0-?]*[ -/]*[@-~]|\x1b[@-Z\\-_]?/g, "")
        .replace(/\r\n?/g, "\n").replace(/[\x00-\x09\x0b-\x1f\x7f]/g, "").replace(/\n{3,}/g, "\n\n").trim();
      pending = "";
      if (!text) return;
      const part = document.createElement("div");
      part.textContent = text;
      region.append(part);
      while (region.childElementCount > 20) region.firstElementChild.remove();
    };
    return (bytes) => {
      pending += typeof bytes === "string" ? bytes : decoder.decode(bytes, { stream: true });
      if (!timer) timer = setTimeout(flush, 250);
    };
  }

  // The key bar of a touch screen: keys a phone's keyboard lacks. A tap
  // leaves the focus (and so the on-screen keyboard) where it was. Held
  // down, Backspace and the arrows repeat, as a keyboard's keys do.
  function keyBar(term, typed) {
    const arrow = (letter) => () => (term.modes.applicationCursorKeysMode ? "\x1bO" : "\x1b[") + letter;
    const keys = {
      enter: () => "\r", backspace: () => "\x7f", tab: () => "\t", ctrlZ: () => "\x1a", ctrlC: () => "\x03",
      up: arrow("A"), down: arrow("B"), right: arrow("C"), left: arrow("D"),
    };
    const repeats = ["backspace", "up", "down", "right", "left"];
    for (const button of document.querySelectorAll(".keybar [data-key]")) {
      const key = keys[button.dataset.key];
      if (!key) continue;
      let timer = 0, repeated = false;
      const release = () => {
        clearTimeout(timer);
        timer = 0;
      };
      button.addEventListener("pointerdown", (e) => {
        e.preventDefault();
        repeated = false;
        if (!repeats.includes(button.dataset.key)) return;
        const again = (wait) => {
          timer = setTimeout(() => {
            repeated = true;
            typed(key());
            again(80);
          }, wait);
        };
        release();
        again(500);
      });
      for (const type of ["pointerup", "pointercancel", "pointerleave"]) button.addEventListener(type, release);
      button.addEventListener("mousedown", (e) => e.preventDefault());
      button.addEventListener("contextmenu", (e) => e.preventDefault());
      // A press that repeated has typed its keys already.
      button.addEventListener("click", () => {
        if (!repeated) typed(key());
        repeated = false;
      });
    }
  }

  // What the shell of a terminal says of a program ended by a signal.
  const SHELL_WORDS = { 4: "Illegal instruction", 6: "Aborted", 8: "Floating point exception", 11: "Segmentation fault" };

  window.LessonConsole = { create, sound, theme };

  // The lesson page.
  const screen = document.getElementById("terminal");
  if (!screen) return;
  const titleLine = document.getElementById("title");
  const status = document.getElementById("status");
  const startButton = document.getElementById("start");
  const restartButton = document.getElementById("restart");
  const stopButton = document.getElementById("stop");
  const pageTitle = document.title;
  // The page's words, in its language (web/site/strings.js).
  const words = window.lessonStrings.get(document.documentElement.lang);

  const term = new Terminal({
    cols: 80,
    rows: 25,
    convertEol: true, // a line end also returns the cursor, as a terminal does
    cursorBlink: false, // it blinks by the timer below
    fontFamily: "DejaVu Sans Mono, Consolas, monospace",
    fontSize: 15,
    theme: Object.assign({}, theme),
  });
  term.open(screen);

  // The window's title, above the terminal and in the browser's tab; the
  // page's own once the program has ended, as a terminal gets its own back.
  function showTitle(text) {
    titleLine.textContent = text;
    document.title = text || pageTitle;
  }
  term.onTitleChange(showTitle);

  // The window's colours (OSC 10 and 11, reset by 110 and 111) become the
  // terminal's own, the cursor's included: it takes the window's text
  // colour, as a terminal's cursor does.
  const windowColours = { foreground: null, background: null };
  function recolour() {
    const fg = windowColours.foreground || theme.foreground;
    const bg = windowColours.background || theme.background;
    term.options.theme = Object.assign({}, theme, { foreground: fg, background: bg, cursor: fg, cursorAccent: bg });
  }

  // The cursor blinks while the terminal has the keys: half a second on,
  // half a second off (style.css: .cursor-off), and on again at once after
  // anything is written or typed. A timer flips it twice a second. The
  // terminal's own blinking, an endless style animation, had the browser
  // work on the page at every frame: a focused page at a prompt cost some
  // 3% of a core in Chromium, three times what it costs now.
  let blinker = 0;
  const cursorOn = () => {
    screen.classList.remove("cursor-off");
    clearInterval(blinker);
    blinker = document.activeElement === term.textarea
      ? setInterval(() => screen.classList.toggle("cursor-off"), 500) : 0;
  };
  term.textarea.addEventListener("focus", cursorOn);
  term.textarea.addEventListener("blur", cursorOn);
  term.onRender(cursorOn);
  const colourHandler = (which, reset) => (data) => {
    if (reset) windowColours[which] = null;
    else if (/^#[0-9a-fA-F]{6}$/.test(data)) windowColours[which] = data;
    else return false; // a query or a form the terminal itself knows
    recolour();
    return true;
  };
  term.parser.registerOscHandler(10, colourHandler("foreground", false));
  term.parser.registerOscHandler(11, colourHandler("background", false));
  term.parser.registerOscHandler(110, colourHandler("foreground", true));
  term.parser.registerOscHandler(111, colourHandler("background", true));

  // The font follows the terminal's box: as large as lets the 80 columns
  // fit, up to 15 px, but never so small that a capital letter's ink is
  // under 10 px high; where the columns are then wider than the box, the
  // box scrolls sideways (the page never does) and follows the cursor.
  const box = screen.parentElement;
  const cellWidth = () => {
    const core = term._core;
    return (core && core._renderService && core._renderService.dimensions.css.cell.width) || 0;
  };
  const largest = 15;
  const smallest = (() => {
    const canvas = document.createElement("canvas").getContext("2d");
    if (!canvas || !canvas.measureText) return 14;
    canvas.font = "100px " + term.options.fontFamily;
    const ink = canvas.measureText("H").actualBoundingBoxAscent;
    return ink > 30 ? Math.min(largest, Math.ceil((10 / ink) * 1000) / 10) : 14;
  })();
  const fits = () => cellWidth() * 80 + 2 <= box.clientWidth;
  // The largest size in tenths of a pixel that fits, found from the cell's
  // width at the present size and then checked against the measured cells,
  // which need not scale with the size exactly: it settles in one call.
  function fit() {
    const width = box.clientWidth;
    const cell = cellWidth();
    if (!width || !cell) return;
    const tenths = (n) => Math.floor(n * 10 + 1e-6) / 10;
    let size = Math.max(smallest, Math.min(largest, tenths((term.options.fontSize * (width - 2)) / (cell * 80))));
    const set = (n) => {
      if (term.options.fontSize !== n) term.options.fontSize = n;
    };
    set(size);
    while (size < largest && fits()) {
      const up = tenths(size + 0.1);
      set(up);
      if (!fits()) {
        set(size);
        break;
      }
      size = up;
    }
    while (size > smallest && !fits()) set((size = Math.max(smallest, tenths(size - 0.1))));
    follow();
  }
  // The cursor in view in the box: what the program writes and what is
  // typed stay in sight.
  function follow() {
    if (box.scrollWidth <= box.clientWidth) return;
    const cell = cellWidth();
    const x = Math.min(term.buffer.active.cursorX, term.cols - 1) * cell;
    const margin = 6 * cell;
    if (x - margin < box.scrollLeft) box.scrollLeft = Math.max(0, x - margin);
    else if (x + cell + margin > box.scrollLeft + box.clientWidth) box.scrollLeft = x + cell + margin - box.clientWidth;
  }
  term.onCursorMove(follow);
  // Fitted once a frame at most, outside the observer's own call: a new
  // font changes the page's height and so may change the box again.
  let fitting = 0;
  const refit = () => {
    if (!fitting) fitting = requestAnimationFrame(() => {
      fitting = 0;
      fit();
    });
  };
  if (window.ResizeObserver) new ResizeObserver(refit).observe(box);
  else window.addEventListener("resize", refit);
  fit();

  // Ctrl+C copies when text is selected, as terminals in a page do; without
  // a selection it goes to the program as at a terminal.
  term.attachCustomKeyEventHandler((e) =>
    !(e.type === "keydown" && e.ctrlKey && !e.shiftKey && e.key === "c" && term.hasSelection()));

  const audio = sound();
  let state = "not started";

  // The state by its English name (window.lesson.state), shown in the
  // page's language.
  function setStatus(text) {
    state = text;
    const ended = /^ended \((.*)\)$/.exec(text);
    status.textContent = ended ? words.ended(ended[1]) : words.states[text] || text;
    lesson.state = text;
  }

  // The running program's handle ({stop(), ended}, web/runtime/run.mjs):
  // once stopped, nothing of that run reaches this page again.
  let program = null;
  const con = create(term, {
    state: setStatus,
    interrupted: () => {
      if (program) program.stop();
      setStatus("ended by Ctrl+C");
      showTitle("");
      buttons(false);
    },
  });
  term.onData((data) => con.type(data));
  // What the program writes is read out by a screen reader too.
  const aloud = readAloud(document.getElementById("output"));
  const write = con.write;
  con.write = (bytes) => {
    write(bytes);
    aloud(bytes);
  };
  const typed = onScreenKeyboard(term, screen, (data) => term.input(data, true));
  keyBar(term, typed);

  function buttons(running) {
    startButton.disabled = running;
    stopButton.disabled = !running;
    restartButton.disabled = state === "not started";
  }

  // `launch` starts another program than the prebuilt one with the same
  // console (the page's editor, web/compile/editor.mjs).
  function start(launch) {
    audio.resume(); // the click is the gesture that lets the page make sound
    if (program) program.stop();
    con.reset();
    term.reset();
    windowColours.foreground = windowColours.background = null;
    recolour();
    showTitle("");
    setStatus("running");
    buttons(true);
    term.focus();
    let lineStart = true; // the last byte written ended a line
    const write = (bytes) => {
      con.write(bytes);
      if (bytes.length > 0) lineStart = bytes[bytes.length - 1] === 10;
    };
    const pageConsole = {
      conWrite: write,
      conRead: con.read,
      conKey: con.key,
      conTone: audio.tone,
      conSound: (name) => audio.play(name),
      // Blocks that new gave and the program never deleted are told after
      // its last line, as the page's own words, as a leak checker would
      // tell them; lesson.leaks keeps the figures.
      onExit: (code, leaks) => {
        ended();
        if (leaks && leaks.blocks > 0) {
          if (!lineStart) term.write("\r\n");
          term.write("[" + words.leaked(leaks.blocks, leaks.bytes) + "]\r\n");
          lesson.leaks = { blocks: leaks.blocks, bytes: leaks.bytes };
        }
        setStatus("ended (" + code + ")");
      },
      // A program stopped where a terminal's would have been stopped by a
      // signal (web/runtime/faults.mjs): the terminal's last line and the
      // state line say so in the learner's words, with what a terminal
      // would have said; lesson.fault keeps what the runtime saw.
      onFault: (fault) => {
        ended();
        const shell = SHELL_WORDS[fault.signal] || SHELL_WORDS[4];
        const at = fault.line ? words.faultAt(fault.file.replace(/^.*\//, ""), fault.line) : "";
        const why = (words.faultWhy[fault.cause] || words.faultWhy.broke) + (fault.cause === "broke" ? " (" + fault.fault + ")" : "");
        if (!lineStart) term.write("\r\n");
        term.write("[" + words.stopped(why, at, shell) + "]\r\n");
        lesson.fault = { cause: fault.cause, signal: fault.signal, file: fault.file, line: fault.line, shell };
        setStatus("ended by " + shell);
        status.textContent = words.stoppedState(words.faultShort[fault.cause] || words.faultShort.broke, shell);
      },
      // Standard error, in its order among standard output's writes, as on
      // a terminal.
      conError: write,
    };
    // The end of the run: the terminal's own colours back, as the terminal
    // backend gives them back at the end.
    function ended() {
      term.write("\x1b[0m\x1b]110;\x07\x1b]111;\x07");
      con.close();
      showTitle("");
      buttons(false);
    }
    lesson.fault = lesson.leaks = null;
    program = (typeof launch === "function" ? launch : startProgram)(pageConsole);
  }

  const lesson = {
    state, term, start,
    keysLeft: () => con.keysLeft(),
    waits: () => con.waits(),
    windowColours: () => Object.assign({}, windowColours),
  };
  window.lesson = lesson;
  // Where no program can run here, the terminal says why and what to do.
  const reason = window.LessonRuntime.problem();
  const cannotRun = reason && words.cannotRun[reason];
  if (cannotRun) {
    term.write(cannotRun.replace(/(.{1,79})(?: +|$)/g, "$1\r\n"));
    lesson.cannotRun = cannotRun;
    con.close(); // nothing typed goes anywhere
  }
  startButton.addEventListener("click", start);
  restartButton.addEventListener("click", start);
  stopButton.addEventListener("click", () => {
    con.stop();
    term.focus();
  });
  setStatus(cannotRun ? "cannot run" : "not started");
  buttons(false);
  if (cannotRun) startButton.disabled = restartButton.disabled = true;
})();
