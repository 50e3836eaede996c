// The lesson page: the terminal of the lesson's program, its Start,
// Restart and Stop, the state line, and the editor (web/compile/editor.mjs,
// loaded beside it), which runs the program it builds in the same
// terminal through start(). This is the page's one module script; the
// others come through it.
//
// The page's state is data, shown in the page's words (strings.js):
//   { kind: "idle" }                    not started
//   { kind: "running" }
//   { kind: "waiting", for: "line" | "key" }
//   { kind: "exited", status }          ended by itself: its status (or why it
//                                       could not run, as text)
//   { kind: "interrupted" }             ended by Ctrl+C or Stop
//   { kind: "fault", cause, signal, shell }  stopped as a signal would stop it
//   { kind: "cannot", why }             no program can run in this browser
//                                       (why: problem() of the runtime; while
//                                       the page is getting ready, it says so)
import { Terminal } from "@xterm/xterm";
import strings from "./strings.js";
import { theme, coloursBack } from "console:tables";
import { createConsole } from "./console.mjs";
import { terminalOutput } from "./output.mjs";
import { sound } from "./sound.mjs";
import { onScreenKeyboard } from "./keyboard.mjs";
import { keyBar } from "./key_bar.mjs";
import { readAloud } from "./read_aloud.mjs";
import { launcher, problem } from "../runtime/page.mjs";

// What the shell of a terminal says of a program ended by a signal.
const SHELL_WORDS = { 4: "Illegal instruction", 6: "Aborted", 8: "Floating point exception", 11: "Segmentation fault" };

// The page's words, in its language.
export const words = strings.get(document.documentElement.lang);

// The state's words in the page's language.
function stateWords(state) {
  switch (state.kind) {
    case "idle": return words.states["not started"];
    case "running": return words.states.running;
    case "waiting": return words.states[state.for === "key" ? "waiting for a key" : "waiting for a line"];
    case "exited": return words.ended(state.status);
    case "interrupted": return words.states["ended by Ctrl+C"];
    case "fault": return words.stoppedState(words.faultShort[state.cause] || words.faultShort.broke, state.shell);
    default: return words.states[state.why === "settingUp" ? "getting ready" : "cannot run"];
  }
}

const screen = document.getElementById("terminal");
const titleLine = document.getElementById("title");
const status = document.getElementById("status");
const report = document.getElementById("report"); // the page's words on a mistake, under the terminal
const startButton = document.getElementById("start");
const restartButton = document.getElementById("restart");
const stopButton = document.getElementById("stop");
const pageTitle = document.title;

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
// Everything written to the terminal goes through here, in its order.
const out = terminalOutput(term);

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

// The font follows the terminal's box: as large as lets the 80 columns
// fit, up to 15 px, but never so small that a capital letter's ink is
// under 10 px high; where the columns are then wider than the box, the
// box scrolls sideways (the page never does) and follows the cursor.
// A cell's width is the terminal's screen element's width (which xterm.js
// sets to its columns' width) over its columns.
const box = screen.parentElement;
const screenElement = screen.querySelector(".xterm-screen");
const cellWidth = () => (parseFloat(screenElement.style.width) || 0) / term.cols;
// The box's width and how far it is scrolled, as its observer and its
// scrolling tell them: following the cursor reads no layout.
let boxWidth = box.clientWidth;
let boxScrolled = box.scrollLeft;
box.addEventListener("scroll", () => (boxScrolled = box.scrollLeft), { passive: true });
const largest = 15;
const smallest = (() => {
  const canvas = document.createElement("canvas").getContext("2d");
  if (!canvas || !canvas.measureText) return 14;
  canvas.font = "100px " + term.options.fontFamily;
  const ink = canvas.measureText("H").actualBoundingBoxAscent;
  return ink > 30 ? Math.min(largest, Math.ceil((10 / ink) * 1000) / 10) : 14;
})();
const fits = () => cellWidth() * 80 + 2 <= boxWidth;
// The largest size in tenths of a pixel that fits, found from the cell's
// width at the present size and then checked against the measured cells,
// which need not scale with the size exactly: it settles in one call.
function fit() {
  const width = (boxWidth = box.clientWidth);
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
// typed stay in sight. Where the line from its first letter to the cursor
// fits in the box, the box shows it from that letter (a prompt is read
// from its start); otherwise a few columns beside the cursor. Once a
// frame at most, from the terminal's own sizes: a flood of output moves
// the cursor thousands of times a frame.
function follow() {
  const cell = cellWidth();
  const width = term.cols * cell + 2;
  if (width <= boxWidth) return;
  const buffer = term.buffer.active;
  const column = Math.min(buffer.cursorX, term.cols - 1);
  const x = column * cell;
  const text = buffer.getLine(buffer.baseY + buffer.cursorY)?.translateToString(false, 0, column) || "";
  const from = (text.length - text.trimStart().length) * cell;
  let to = boxScrolled;
  if (x + cell - from <= boxWidth) {
    const margin = Math.min(6 * cell, boxWidth - (x + cell - from));
    to = Math.max(0, Math.min(from, x + cell + margin - boxWidth));
  } else {
    const margin = 6 * cell;
    if (x - margin < boxScrolled) to = Math.max(0, x - margin);
    else if (x + cell + margin > boxScrolled + boxWidth) to = Math.min(width - boxWidth, x + cell + margin - boxWidth);
  }
  if (to !== boxScrolled) box.scrollLeft = boxScrolled = to;
}
let following = 0;
term.onCursorMove(() => {
  if (!following) following = requestAnimationFrame(() => {
    following = 0;
    follow();
  });
});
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
// a selection it goes to the program as at a terminal. Tab is the
// program's key, but right after Escape: then Tab and Shift+Tab move the
// focus on out of the terminal, as in a code editor's terminal, and that
// Escape never reaches the program. So an Escape is held back: the next
// key other than Tab (or no key within half a second) sends it on, to a
// program that reads Escape as a key. WebKitGTK names Shift+Tab otherwise
// ("ISO_Left_Tab"): Tab is known by its key code too. false leaves a key
// to the browser.
let heldEscape = 0; // the timer that sends a held Escape on
const sendEscape = () => {
  if (!heldEscape) return;
  clearTimeout(heldEscape);
  heldEscape = 0;
  term.input("\x1b", true);
};
const isTab = (e) => e.key === "Tab" || e.code === "Tab" || e.keyCode === 9;
term.attachCustomKeyEventHandler((e) => {
  // WebKit follows Escape's keydown with a keypress that xterm.js would
  // type: its keydown alone decides.
  if (e.type !== "keydown") return !(e.type === "keypress" && (e.key === "Escape" || e.charCode === 27 || e.keyCode === 27));
  if (["Shift", "Control", "Alt", "Meta"].includes(e.key)) return true;
  const plain = !e.ctrlKey && !e.altKey && !e.metaKey;
  if (heldEscape && isTab(e) && plain) {
    clearTimeout(heldEscape);
    heldEscape = 0;
    return false;
  }
  sendEscape();
  if (e.key === "Escape" && plain && !e.shiftKey) {
    heldEscape = setTimeout(sendEscape, 500);
    return false;
  }
  return !(e.ctrlKey && !e.shiftKey && e.key === "c" && term.hasSelection());
});
// Before the first Start the terminal is no Tab stop: Tab goes from the
// buttons on to the lesson.
term.textarea.tabIndex = -1;

const audio = sound();
// The running program's handle ({stop(), ended}, web/runtime/run.mjs):
// once stopped, nothing of that run reaches this page again.
let program = null;
// The lesson's own program, its .wasm named by the page's module script.
const lessonProgram = launcher(new URL(document.querySelector("script[data-program]").dataset.program, location.href).href);

// The page as its modules and its tests see it. `state` is the page's
// state (above); `leaks` and `fault` what the runtime told of the last
// run's end; `cannotRun` the words that say why no program can run here.
export const lesson = {
  state: { kind: "idle" },
  term,
  start,
  keysLeft: () => con.keysLeft(),
  waits: () => con.waits(),
  windowColours: () => Object.assign({}, windowColours),
  leaks: null,
  fault: null,
  cannotRun: "",
  // The page's editor (its module's promise), where the page has one.
  editor: null,
};

function setState(state) {
  lesson.state = state;
  status.textContent = stateWords(state);
  const running = state.kind === "running" || state.kind === "waiting";
  startButton.disabled = running || state.kind === "cannot";
  stopButton.disabled = !running;
  restartButton.disabled = state.kind === "idle" || state.kind === "cannot";
}

const con = createConsole(out, {
  waiting: (kind) => setState(kind ? { kind: "waiting", for: kind } : { kind: "running" }),
  interrupted: () => finish({ kind: "interrupted" }, false),
}, coloursBack);
term.onData((data) => con.type(data));
// What the program writes is read out by a screen reader too.
const aloud = readAloud(document.getElementById("output"));
const typed = onScreenKeyboard(term, screen, (data) => term.input(data, true), words.terminal);
keyBar(term, typed);

// The end of a run, however it came: the program stopped, what is typed
// goes nowhere, the terminal's own title back and (where the console has
// not given them back already) its own colours.
function finish(state, colours = true) {
  if (program) program.stop();
  program = null;
  if (colours) out.write(coloursBack);
  out.flush();
  con.close();
  showTitle("");
  setState(state);
}

// Starts the lesson's program, or the one `launch` starts (the editor's)
// with the same console.
export function start(launch) {
  audio.resume(); // the click is the gesture that lets the page make sound
  if (program) program.stop();
  con.reset();
  out.drop();
  term.reset();
  windowColours.foreground = windowColours.background = null;
  recolour();
  showTitle("");
  lesson.fault = lesson.leaks = null;
  setState({ kind: "running" });
  report.hidden = true;
  term.textarea.tabIndex = 0;
  // The run bar (Start, Stop, the state line) and the terminal in sight
  // (a Run from the editor far below them, on a phone): the bar at the
  // top of the screen, then the terminal given the keys (without a scroll
  // of its own).
  const bar = startButton.parentElement;
  const place = box.parentElement.getBoundingClientRect();
  if (bar.getBoundingClientRect().top < 0 || place.bottom > window.innerHeight) bar.scrollIntoView({ block: "start" });
  term.textarea.focus({ preventScroll: true });
  term.focus();
  let lineStart = true; // the last byte written ended a line
  // The program's output: a promise resolved once the terminal has it.
  const write = (bytes) => {
    aloud(bytes);
    if (bytes.length > 0) lineStart = bytes[bytes.length - 1] === 10;
    return con.write(bytes);
  };
  // The page's own words after the program's last line, and under the
  // terminal too, where they wrap to the screen.
  const say = (text) => {
    out.write((lineStart ? "" : "\r\n") + "[" + text + "]\r\n");
    out.flush();
    report.textContent = text + ".";
    report.hidden = false;
  };
  const pageConsole = {
    conWrite: write,
    // Standard error, in its order among standard output's writes, as on
    // a terminal.
    conError: write,
    conRead: con.read,
    conKey: con.key,
    conTone: audio.tone,
    conSound: (name) => audio.play(name),
    // Blocks that new gave and the program never deleted are told after
    // its last line, as the page's own words, as a leak checker would
    // tell them; lesson.leaks keeps the figures.
    onExit: (code, leaks) => {
      program = null;
      finish({ kind: "exited", status: code });
      if (leaks && leaks.blocks > 0) {
        say(words.leaked(leaks.blocks, leaks.bytes));
        lesson.leaks = { blocks: leaks.blocks, bytes: leaks.bytes };
      }
    },
    // A program stopped where a terminal's would have been stopped by a
    // signal (web/runtime/faults.mjs): the terminal's last line and the
    // state line say so in the learner's words, with what a terminal
    // would have said; lesson.fault keeps what the runtime saw.
    onFault: (fault) => {
      program = null;
      const shell = SHELL_WORDS[fault.signal] || SHELL_WORDS[4];
      finish({ kind: "fault", cause: fault.cause, signal: fault.signal, shell });
      const at = fault.line ? words.faultAt(fault.file.replace(/^.*\//, ""), fault.line) : "";
      const why = (words.faultWhy[fault.cause] || words.faultWhy.broke) + (fault.cause === "broke" ? " (" + fault.fault + ")" : "");
      say(words.stopped(why, at, shell));
      lesson.fault = { cause: fault.cause, signal: fault.signal, file: fault.file, line: fault.line, shell };
    },
  };
  program = (typeof launch === "function" ? launch : lessonProgram)(pageConsole);
}

// Where no program can run here, the terminal says why and what to do.
const reason = problem();
const cannotRun = reason && words.cannotRun[reason];
if (cannotRun) {
  term.write(cannotRun.replace(/(.{1,79})(?: +|$)/g, "$1\r\n"));
  lesson.cannotRun = cannotRun;
  con.close(); // nothing typed goes anywhere
} else {
  term.write(words.pressStart); // until the first Start clears it
}
startButton.addEventListener("click", () => start());
restartButton.addEventListener("click", () => start());
stopButton.addEventListener("click", () => {
  con.stop();
  term.focus();
});
setState(cannotRun ? { kind: "cannot", why: reason } : { kind: "idle" });

// The editor, where the page has a place for it.
if (document.getElementById("editor")) lesson.editor = import("../compile/editor.mjs");
