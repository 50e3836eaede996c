// The pages of the site as the page tests meet them: every page opened and
// every navigation made through visit() (so that what a test reads in a
// page, window.lesson and the like, is there once it returns), a lesson
// page opened ready to Start or with its editor ready, keys typed the way a
// learner types them, a program played to its end, the terminal's screen
// as cells, and the editor's edit and Run.
"use strict";

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// In a page of the site: the site's service worker has it (where a browser
// has service workers), cross-origin isolated. At a first visit the page
// loads once more when the worker takes it over.
const siteReady = () => !("serviceWorker" in navigator) || !window.isSecureContext ||
  (!!navigator.serviceWorker.controller && window.crossOriginIsolated);
// In a lesson page: that, and its scripts have run, so Start works.
const lessonReady = () => window.lesson &&
  (!("serviceWorker" in navigator) || !window.isSecureContext ||
    (!!navigator.serviceWorker.controller && window.crossOriginIsolated));
// In a lesson page: its editor is ready.
const editorReady = () => window.editor && window.editor.view;

// A page that has come to stay: its own scripts have run, and the site's
// service worker has it where it can (a page opened as a file has none).
const arrived = () => document.readyState !== "loading" && (location.protocol === "file:" ||
  !("serviceWorker" in navigator) || !window.isSecureContext ||
  (!!navigator.serviceWorker.controller && window.crossOriginIsolated));

// Takes `page` to `address` (with `reload`, loads it again), then waits
// until it has come to stay and until `ready` (a function run in the page)
// holds, all within `timeout` ms. Every page the tests open comes here,
// each time it loads; what the tests read in a page that the page itself
// does not offer (window.lesson, window.editor) the browser adds to every
// document it opens (web/testing/instrument.js). A page whose scripts are
// off (`scripts`) runs no function either: its load is all there is to wait
// for.
async function visit(page, address, { ready = null, timeout = 120000, reload = false, scripts = true } = {}) {
  const end = Date.now() + timeout;
  await (reload ? page.reload() : page.goto(address));
  if (!scripts) return page;
  // Polled by time: a page behind others gets no animation frames.
  await page.waitForFunction(arrived, { timeout: Math.max(1, end - Date.now()), polling: 50 });
  if (ready) await page.waitForFunction(ready, { timeout: Math.max(1, end - Date.now()), polling: 50 });
  return page;
}

// A new page at `address`, through visit() (`ready`, `timeout`, `scripts`): in a
// browser context of its own unless `shared`; `prepare(page)` runs first
// (to watch its events, say), then its `viewport` is set and `before` (a
// function) made to run in it before its own scripts.
async function openPage(browser, address, { shared = false, prepare, viewport, before, ready, timeout, scripts } = {}) {
  const page = await browser.newPage({ shared });
  if (prepare) await prepare(page);
  if (viewport) await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  return visit(page, address, { ready, timeout, scripts });
}

// A lesson page in a context of its own, opened until its program can be
// started. The first pages of a fresh browser, on two busy cores, took over
// a minute (a first visit keeps the site at once).
const lessonPage = (browser, url, name, width = 1280, height = 900) =>
  openPage(browser, url + name + "/", { viewport: { width, height }, ready: lessonReady });

// A lesson page with its editor ready, started from the lesson itself
// (whatever an earlier visit kept: the site's storage is cleared first).
// `before` runs in the page before its own scripts. The pages share their
// storage and caches, the compiler's among them, as one learner's pages do.
async function editorPage(browser, url, name, before) {
  // At a first visit the site's service worker takes the page over and
  // loads it again, cross-origin isolated.
  const page = await openPage(browser, url + name + "/", { shared: true, viewport: { width: 1100, height: 1000 }, before });
  await page.evaluate(() => localStorage.clear());
  // Opened again as a learner opens it (puppeteer's reload passes the
  // service worker by).
  return visit(page, url + name + "/", { ready: editorReady });
}

// Until the program has taken everything typed and waits again, or has
// ended: true, `pause` ms after that; false where it has not within
// `timeout` ms.
const settle = (page, timeout, pause = 30) =>
  page.waitForFunction(() => window.lesson.keysLeft() === 0 && /^(waiting|ended)/.test(window.lesson.state),
    { timeout, polling: 10 }).then(() => sleep(pause).then(() => true), () => false);

// Types `data` at the focused terminal as keys: Enter, Backspace, Tab,
// arrows, Ctrl+letter for control characters, and characters; each once
// the program has done with the one before (taken it and come to a wait or
// its end again, or gone on for a while: 2 s). Gives the number of keys
// typed ahead, still unread by the program after those 2 s: a test that
// needs each key taken before the next fails when there were any.
async function typeKeys(page, data) {
  let ahead = 0;
  const done = async () => {
    if (!(await settle(page, 2000)) && (await page.evaluate(() => window.lesson.keysLeft())) > 0) ahead++;
  };
  const named = { "\r": "Enter", "\x7f": "Backspace", "\t": "Tab", "\x1b[A": "ArrowUp",
    "\x1b[B": "ArrowDown", "\x1b[C": "ArrowRight", "\x1b[D": "ArrowLeft", "\x1b": "Escape" };
  for (let i = 0; i < data.length;) {
    const arrow = data.slice(i, i + 3);
    if (named[arrow]) {
      await page.keyboard.press(named[arrow]);
      await done();
      i += 3;
      continue;
    }
    const c = data[i++];
    if (named[c]) {
      await page.keyboard.press(named[c]);
    } else if (c < " ") {
      await page.keyboard.down("Control");
      await page.keyboard.press("Key" + String.fromCharCode(c.charCodeAt(0) + 64));
      await page.keyboard.up("Control");
    } else {
      await page.keyboard.type(c);
    }
    await done();
  }
  return ahead;
}

// Plays the program started in `page` to its end as pty_screens plays the
// native one: at each of its waits (a new one, with everything typed before
// it taken) the next of `lines` at a line prompt (Ctrl+D once they run out)
// or of `keys` at a key wait (Enter once they run out), typed by typeKeys.
// `atWait(state)` runs at each wait before its keys (to keep its screen,
// say). Each wait comes within `timeout` ms, all of them by `deadline` (a
// time of Date.now()), or the wait fails; a run past `waits` waits is
// "stuck". Gives the state it ended in (or "stuck") and the number of keys
// typed ahead.
async function playKeys(page, { lines, keys }, { atWait = async () => {}, waits = 300, timeout = 300000, deadline = Infinity } = {}) {
  lines = lines.slice();
  keys = keys.slice();
  let seen = 0, ahead = 0;
  for (let n = 0; ; n++) {
    await page.waitForFunction(
      (n) => /^ended/.test(window.lesson.state) ||
        (window.lesson.waits() > n && /^waiting/.test(window.lesson.state) && window.lesson.keysLeft() === 0),
      { timeout: Math.max(1, Math.min(timeout, deadline - Date.now())), polling: 20 }, seen);
    const state = await page.evaluate(() => window.lesson.state);
    if (/^ended/.test(state)) return { state, ahead };
    if (n >= waits) return { state: "stuck", ahead };
    await atWait(state);
    seen = await page.evaluate(() => window.lesson.waits());
    const line = state === "waiting for a line";
    ahead += await typeKeys(page, line ? (lines.length ? lines.shift() : "\x04") : keys.length ? keys.shift() : "\r");
  }
}

// Whether the program's state comes to match `pattern` (a regular
// expression's source) within `timeout` ms.
const waitState = (page, pattern, timeout = 30000) =>
  page.waitForFunction((p) => new RegExp(p).test(window.lesson.state), { timeout, polling: 50 }, pattern)
    .then(() => true, () => false);

// The terminal's window as the screen model of the terminal tests gives
// it: the text of each row, each row's colours as runs of [count, fg, bg,
// bold] (-1 the window's own colour), the cursor, the title and the
// window's colours, once everything written so far is on the screen.
const screenOf = (page) =>
  page.evaluate(async () => {
    const term = window.lesson.term;
    await new Promise((resolve) => term.write("", resolve));
    const buffer = term.buffer.active;
    const rows = [], colours = [];
    for (let r = 0; r < term.rows; r++) {
      const line = buffer.getLine(buffer.viewportY + r);
      rows.push(line.translateToString(true).replace(/ +$/, ""));
      const runs = [];
      for (let c = 0; c < term.cols; c++) {
        const cell = line.getCell(c);
        const run = [1, cell.isFgDefault() ? -1 : cell.getFgColor(), cell.isBgDefault() ? -1 : cell.getBgColor(),
          cell.isBold() ? 1 : 0];
        const last = runs[runs.length - 1];
        if (last && last[1] === run[1] && last[2] === run[2] && last[3] === run[3]) last[0]++;
        else runs.push(run);
      }
      colours.push(runs);
    }
    const own = window.lesson.windowColours();
    return {
      rows, colours,
      cursor: [buffer.cursorY, Math.min(buffer.cursorX, term.cols - 1)],
      title: document.getElementById("title").textContent,
      windowFg: own.foreground || "", windowBg: own.background || "",
    };
  });

// The terminal's text, one string per row, once everything written to it
// so far is on the screen (the terminal parses writes later).
const screenText = (page) =>
  page.evaluate(async () => {
    await new Promise((resolve) => window.lesson.term.write("", resolve));
    const buffer = window.lesson.term.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; i++) rows.push(buffer.getLine(i).translateToString(true));
    return rows.join("\n");
  });

// Waits until the terminal shows `text`: false when `timeout` ms pass first.
async function waitText(page, text, timeout = 20000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if ((await screenText(page)).includes(text)) return true;
    await sleep(50);
  }
  return false;
}

// Replaces the first `old` in `file` in the editor, as typing would; false
// where the file does not hold it.
const edit = (page, file, old, replacement) =>
  page.evaluate(
    (file, old, replacement) => {
      window.editor.open(file);
      const view = window.editor.view;
      const at = view.state.doc.toString().indexOf(old);
      if (at < 0) return false;
      view.dispatch({ changes: { from: at, to: at + old.length, insert: replacement } });
      return true;
    },
    file, old, replacement
  );

// Presses the button `selector` from the page's own script: a pointer's
// click waits for the page to be drawn, and a page behind others may get
// no frame to draw (the click then never returned).
const press = (page, selector) => page.$eval(selector, (button) => button.click());

// Presses Run and waits for the build's end: its time in ms and the state.
async function run(page, timeout = 180000) {
  const started = Date.now();
  await press(page, "#run");
  await page.waitForFunction(() => /^built|^not built/.test(window.editor.state), { timeout, polling: 50 });
  return { ms: Date.now() - started, state: await page.evaluate(() => window.editor.state) };
}

module.exports = { siteReady, lessonReady, editorReady, visit, openPage, lessonPage, editorPage, settle, typeKeys,
  playKeys, waitState, screenOf, screenText, waitText, edit, press, run };
