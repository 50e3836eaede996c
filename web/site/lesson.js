// The live terminal of a lesson page: starts the program's WebAssembly
// module (startProgram, from NAME.js) and gives it its console: output to
// the terminal, typed lines with the editing of a terminal, single keys,
// tones and sound files through Web Audio.
(function () {
  "use strict";
  const screen = document.getElementById("terminal");
  const titleLine = document.getElementById("title");
  const status = document.getElementById("status");
  const startButton = document.getElementById("start");
  const restartButton = document.getElementById("restart");

  const term = new Terminal({
    cols: 80,
    rows: 25,
    convertEol: true, // a line end also returns the cursor, as a terminal does
    cursorBlink: true,
    fontFamily: "DejaVu Sans Mono, Consolas, monospace",
    fontSize: 15,
    // The classic console palette, in ANSI order (red and blue swapped).
    theme: {
      background: "#000000", foreground: "#c0c0c0", cursor: "#c0c0c0",
      black: "#000000", red: "#800000", green: "#008000", yellow: "#808000",
      blue: "#000080", magenta: "#800080", cyan: "#008080", white: "#c0c0c0",
      brightBlack: "#808080", brightRed: "#ff0000", brightGreen: "#00ff00",
      brightYellow: "#ffff00", brightBlue: "#0000ff", brightMagenta: "#ff00ff",
      brightCyan: "#00ffff", brightWhite: "#ffffff",
    },
  });
  term.open(screen);
  term.onTitleChange((text) => {
    titleLine.textContent = text;
  });

  const encoder = new TextEncoder();
  let run = 0; // bumped by each start: callbacks of an older run do nothing
  let keys = []; // keys typed and not yet taken, one string each
  let line = ""; // the line being typed
  let typed = new Uint8Array(0); // a finished line not yet read by the program
  let reader = null; // takes the next finished line (bytes; empty at the end)
  let keyTaker = null; // takes the next key
  let audio = null;

  function setStatus(text) {
    status.textContent = text;
    lesson.state = text;
  }

  // Lines are edited here, as a terminal's line discipline does: echo,
  // Backspace, Enter; Ctrl+D or Ctrl+Z ends the input (on an empty line; on
  // a typed one it hands the text over without a line end).
  function edit(key) {
    if (key === "\r" || key === "\n") {
      term.write("\r\n");
      finish(line + "\n");
    } else if (key === "\x7f" || key === "\b") {
      if (line.length > 0) {
        const chars = Array.from(line);
        chars.pop();
        line = chars.join("");
        term.write("\b \b");
      }
    } else if (key === "\x04" || key === "\x1a") {
      finish(line);
    } else if (key >= " " || key === "\t") {
      line += key;
      term.write(key);
    }
  }

  function finish(text) {
    line = "";
    const take = reader;
    reader = null;
    take(encoder.encode(text));
  }

  function pump() {
    while (keys.length > 0) {
      if (keyTaker) {
        const take = keyTaker;
        keyTaker = null;
        take(keys.shift());
      } else if (reader) {
        const key = keys.shift();
        if (key.startsWith("\x1b")) continue; // arrows and the like: not line editing
        const chars = Array.from(key);
        if (chars.length > 1) keys.unshift(chars.slice(1).join("")); // pasted text
        edit(chars[0]);
      } else {
        break;
      }
    }
    if (reader) setStatus("waiting for a line");
    else if (keyTaker) setStatus("waiting for a key");
  }

  term.onData((data) => {
    keys.push(data);
    pump();
  });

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

  // The sound file from the lesson's folder; the default chime where it is
  // missing or unreadable.
  function sound(name) {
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

  function start() {
    // The click is the gesture that lets the page make sound.
    if (!audio && (window.AudioContext || window.webkitAudioContext)) {
      audio = new (window.AudioContext || window.webkitAudioContext)();
    }
    if (audio) audio.resume();
    const mine = ++run;
    const live = (f) => (...args) => (mine === run ? f(...args) : new Promise(() => {}));
    keys = [];
    line = "";
    typed = new Uint8Array(0);
    reader = null;
    keyTaker = null;
    term.reset();
    titleLine.textContent = "";
    startButton.disabled = true;
    restartButton.disabled = false;
    setStatus("running");
    term.focus();
    startProgram({
      conWrite: live((bytes) => term.write(bytes)),
      conRead: live((size) => {
        const give = () => {
          const part = typed.subarray(0, size);
          typed = typed.subarray(part.length);
          setStatus("running");
          return part;
        };
        if (typed.length > 0) return Promise.resolve(give());
        return new Promise((resolve) => {
          reader = (bytes) => {
            typed = bytes;
            resolve(give());
          };
          pump();
        });
      }),
      conKey: live(
        () =>
          new Promise((resolve) => {
            keyTaker = (key) => {
              setStatus("running");
              resolve(encoder.encode(key)[0] || 0);
            };
            pump();
          })
      ),
      conTone: live(tone),
      conSleep: live((milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds))),
      conSound: live(sound),
      onExit: live((code) => {
        setStatus("ended (" + code + ")");
        startButton.disabled = false;
      }),
      print: () => {},
      printErr: (text) => console.warn(text),
    });
  }

  const lesson = { state: "not started", term: term, start: start, keysLeft: () => keys.length };
  window.lesson = lesson;
  startButton.addEventListener("click", start);
  restartButton.addEventListener("click", start);
  setStatus("not started");
})();
