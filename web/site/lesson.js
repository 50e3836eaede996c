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

  // What the shell of a terminal says of a program ended by a signal.
  const SHELL_WORDS = { 4: "Illegal instruction", 6: "Aborted", 8: "Floating point exception", 11: "Segmentation fault" };

  // The page's words for a program stopped by a fault (faults.mjs names
  // the causes), in the page's language.
  const FAULT_WORDS = {
    en: {
      why: {
        "null read": "it read through a null pointer, one that points to nothing",
        "null write": "it wrote through a null pointer, one that points to nothing",
        null: "it used a null pointer, one that points to nothing",
        stack: "its stack ran out, as recursion without end makes it do",
        memory: "it used an address outside its memory",
        divide: "it divided an integer by zero",
        overflow: "the result of an integer division did not fit its type",
        abort: "it aborted, as the C++ library makes a program do after an error such as .at() past the end",
        broke: "it broke",
      },
      short: {
        "null read": "a null pointer", "null write": "a null pointer", null: "a null pointer",
        stack: "the stack ran out", memory: "a bad address", divide: "division by zero",
        overflow: "division overflow", abort: "aborted", broke: "broke",
      },
      at: (file, line) => ` (${file}, line ${line})`,
      stopped: (why, at, shell) => `The program was stopped: ${why}${at}. A terminal would say: ${shell}`,
      stoppedState: (short, shell) => `stopped: ${short} (${shell})`,
    },
    bg: {
      why: {
        "null read": "прочете през нулев указател, който не сочи към нищо",
        "null write": "записа през нулев указател, който не сочи към нищо",
        null: "използва нулев указател, който не сочи към нищо",
        stack: "стекът ѝ се изчерпа, както става при рекурсия без край",
        memory: "използва адрес извън паметта си",
        divide: "раздели цяло число на нула",
        overflow: "резултатът от целочислено деление не се побра в типа си",
        abort: "прекрати се аварийно, както библиотеката на C++ прекратява програма след грешка като .at() извън края",
        broke: "повреди се",
      },
      short: {
        "null read": "нулев указател", "null write": "нулев указател", null: "нулев указател",
        stack: "стекът се изчерпа", memory: "лош адрес", divide: "деление на нула",
        overflow: "препълване при деление", abort: "аварийно прекратяване", broke: "повреда",
      },
      at: (file, line) => ` (${file}, ред ${line})`,
      stopped: (why, at, shell) => `Програмата беше спряна: ${why}${at}. Терминалът би казал: ${shell}`,
      stoppedState: (short, shell) => `спряна: ${short} (${shell})`,
    },
  };
  const faultWords = () => FAULT_WORDS[document.documentElement.lang] || FAULT_WORDS.en;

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

  const term = new Terminal({
    cols: 80,
    rows: 25,
    convertEol: true, // a line end also returns the cursor, as a terminal does
    cursorBlink: true,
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

  // 80 columns whatever the width: the font follows the terminal's box.
  function fit() {
    const box = screen.parentElement.clientWidth;
    const core = term._core;
    const cell = core && core._renderService && core._renderService.dimensions.css.cell.width;
    if (!box || !cell) return;
    const size = Math.max(5, Math.min(15, (term.options.fontSize * box) / (cell * 80 + 2)));
    if (Math.abs(size - term.options.fontSize) > 0.05) term.options.fontSize = Math.floor(size * 10) / 10;
  }
  if (window.ResizeObserver) new ResizeObserver(fit).observe(screen.parentElement);
  fit();

  // Ctrl+C copies when text is selected, as terminals in a page do; without
  // a selection it goes to the program as at a terminal.
  term.attachCustomKeyEventHandler((e) =>
    !(e.type === "keydown" && e.ctrlKey && !e.shiftKey && e.key === "c" && term.hasSelection()));

  const audio = sound();
  let run = 0; // bumped by each start and each stop: an older run's calls do nothing
  let state = "not started";

  function setStatus(text) {
    state = text;
    status.textContent = text;
    lesson.state = text;
  }

  let program = null; // the console start() gave the program: its launcher sets program.stop
  const con = create(term, {
    state: setStatus,
    interrupted: () => {
      ++run;
      if (program && program.stop) program.stop();
      setStatus("ended by Ctrl+C");
      showTitle("");
      buttons(false);
    },
  });
  term.onData((data) => con.type(data));

  function buttons(running) {
    startButton.disabled = running;
    stopButton.disabled = !running;
    restartButton.disabled = state === "not started";
  }

  // `launch` starts another program than the prebuilt one with the same
  // console (the page's editor, web/compile/editor.mjs).
  function start(launch) {
    audio.resume(); // the click is the gesture that lets the page make sound
    if (program && program.stop) program.stop();
    const mine = ++run;
    const never = new Promise(() => {});
    // A call of an older run does nothing and never returns to it.
    const live = (f) => (...args) =>
      mine !== run ? never : Promise.resolve(f(...args)).then((v) => (mine === run ? v : never));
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
      if (mine !== run) return;
      con.write(bytes);
      if (bytes.length > 0) lineStart = bytes[bytes.length - 1] === 10;
    };
    program = {
      conWrite: write,
      conRead: live(con.read),
      conKey: live(con.key),
      conTone: live(audio.tone),
      conSound: (name) => {
        if (mine === run) audio.play(name);
      },
      onExit: (code) => {
        if (mine !== run) return;
        ended();
        setStatus("ended (" + code + ")");
      },
      // A program stopped where a terminal's would have been stopped by a
      // signal (web/runtime/faults.mjs): the terminal's last line and the
      // state line say so in the learner's words, with what a terminal
      // would have said; lesson.fault keeps what the runtime saw.
      onFault: (fault) => {
        if (mine !== run) return;
        ended();
        const words = faultWords();
        const shell = SHELL_WORDS[fault.signal] || SHELL_WORDS[4];
        const at = fault.line ? words.at(fault.file.replace(/^.*\//, ""), fault.line) : "";
        const why = (words.why[fault.cause] || words.why.broke) + (fault.cause === "broke" ? " (" + fault.fault + ")" : "");
        if (!lineStart) term.write("\r\n");
        term.write("[" + words.stopped(why, at, shell) + "]\r\n");
        lesson.fault = { cause: fault.cause, signal: fault.signal, file: fault.file, line: fault.line, shell };
        setStatus("ended by " + shell);
        status.textContent = words.stoppedState(words.short[fault.cause] || words.short.broke, shell);
      },
      // Standard error, in its order among standard output's writes, as on
      // a terminal.
      conError: write,
    };
    // The end of the run: the terminal's own colours back, as the terminal
    // backend gives them back at the end.
    function ended() {
      ++run;
      term.write("\x1b[0m\x1b]110;\x07\x1b]111;\x07");
      con.close();
      showTitle("");
      buttons(false);
    }
    lesson.fault = null;
    (typeof launch === "function" ? launch : startProgram)(program);
  }

  const lesson = {
    state, term, start,
    keysLeft: () => con.keysLeft(),
    waits: () => con.waits(),
    windowColours: () => Object.assign({}, windowColours),
  };
  window.lesson = lesson;
  // Where no program can run here, the terminal says why and what to do.
  const cannotRun = window.LessonRuntime ? window.LessonRuntime.problem() : "The page's runtime is missing.";
  if (cannotRun) {
    term.write(cannotRun.replace(/(.{1,79})(?: +|$)/g, "$1\r\n"));
    lesson.cannotRun = cannotRun;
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
