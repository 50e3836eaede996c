// node web/phone_test.js SITE BUILD [--shots DIR]
// The lesson pages on a phone, in headless Chromium with a phone's screen
// (390 x 844 CSS px, three device pixels to one, touch, mobile): the
// terminal's letters measured in the pixels drawn, the page never
// scrolling sideways while the terminal's box does and keeps the cursor in
// view; text typed the ways on-screen keyboards send it (typed text, a
// composition and its commit, Cyrillic, Enter before the commit, a keydown
// that says only "composing" and then its text, Backspace) and the key
// bar's keys, against the terminal's screens for the same keys
// (BUILD/tests/pty_screens, as web/page_terminal_test.js runs it); a key
// wait answered by one tap; the editor by touch with Run in reach; the
// Bulgarian pages; the program's output for a screen reader; and axe-core
// on the indexes and a lesson page, stopped and running. Ends with one
// line, "phone: N passed, M failed". With --shots the pictures of a
// program running and of the editor at 390 px are written into DIR.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const { launch, lessonReady, openPage, visit, screenOf, screenText, siteReady, settle: settled, tally, terminalRun, sleep } =
  require("./browser");
const { siteLessons } = require("./programs");

const [site, build] = process.argv.slice(2, 4).map((p) => path.resolve(p));
const shotsAt = process.argv.indexOf("--shots");
const shots = shotsAt > 0 ? path.resolve(process.argv[shotsAt + 1]) : null;
const { byName } = siteLessons(site);
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const { check, failures, main } = tally("phone");

// A page of the site, once the site's service worker has it (at a first
// visit the page loads once more when the worker takes it over) and, for a
// lesson, once its program can be started.
const open = (browser, url, where, viewport = phone) => openPage(browser, url + where, {
  prepare: (page) => page.on("pageerror", (e) => failures.push("page error on " + where + ": " + e.message)),
  viewport, ready: /^[a-z0-9]+\//.test(where) ? lessonReady : siteReady, timeout: 60000,
});

// Until the program has taken everything typed and waits again, or ended;
// where it has not within 5 s, a failed check.
async function settle(page) {
  if (await settled(page, 5000, 40)) return;
  const now = await page.evaluate(() => `${window.lesson.state}, ${window.lesson.keysLeft()} keys unread`).catch((e) => e.message);
  check(false, `the program took what was typed and came to a wait or its end within 5 s (${now})`);
}

// The rows of pixels of a PNG (8 bits, RGB or RGBA, not interlaced), as
// grey levels: enough for a screenshot's clip.
function greyRows(png) {
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at), type = png.toString("latin1", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      if (body[8] !== 8 || !channels || body[12] !== 0) throw new Error("a PNG of another kind");
    } else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const rows = [];
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      line[i] = (line[i] + predictor) & 255;
    }
    rows.push(Array.from({ length: width }, (_, x) => (line[x * channels] + line[x * channels + 1] + line[x * channels + 2]) / 3));
    previous = line;
  }
  return rows;
}

// The height in CSS px of the ink of the letter in the terminal's cell at
// `row`, `column` (light letters on the dark window), from the pixels the
// page drew.
async function inkHeight(page, row, column, scale) {
  const cell = await page.evaluate((r, c) => {
    const term = window.lesson.term;
    const screen = document.querySelector("#terminal .xterm-screen").getBoundingClientRect();
    const d = { width: screen.width / term.cols, height: screen.height / term.rows };
    return { x: screen.left + c * d.width, y: screen.top + r * d.height, width: d.width, height: d.height };
  }, row, column);
  const png = await page.screenshot({ clip: cell, captureBeyondViewport: true });
  const inked = greyRows(Buffer.from(png)).map((line) => line.some((v) => v > 96));
  const first = inked.indexOf(true), last = inked.lastIndexOf(true);
  return first < 0 ? 0 : (last - first + 1) / scale;
}

// The terminal's font, its box and the page's width.
const measures = (page) =>
  page.evaluate(() => {
    const box = document.querySelector(".screen");
    const term = window.lesson.term;
    // A cell: the terminal's screen element over its columns and rows.
    const screen = document.querySelector("#terminal .xterm-screen").getBoundingClientRect();
    const cell = { width: screen.width / term.cols, height: screen.height / term.rows };
    return {
      font: term.options.fontSize, cell: [cell.width, cell.height], pageWidth: document.scrollingElement.scrollWidth,
      inner: window.innerWidth, boxWidth: box.clientWidth, boxScroll: box.scrollWidth, scrollLeft: box.scrollLeft,
      terminalWidth: document.querySelector("#terminal .xterm-screen").getBoundingClientRect().width,
      cursorX: term.buffer.active.cursorX, keyBar: getComputedStyle(document.querySelector(".keybar")).display,
    };
  });

async function startLinefind(page) {
  await page.tap("#start");
  await page.waitForFunction(() => window.lesson.state === "waiting for a line", { timeout: 20000 });
  await sleep(100);
}

// The letters' size at a phone's width, a tablet's and a desktop's; where
// 80 columns are wider than the screen, only the terminal's box scrolls,
// and it follows the cursor.
async function readable(browser, url) {
  const widths = [[phone, "390 px phone"], [{ width: 768, height: 1024, deviceScaleFactor: 2, isMobile: true, hasTouch: true }, "768 px tablet"],
    [{ width: 1280, height: 900, deviceScaleFactor: 1 }, "1280 px desktop"]];
  for (const [viewport, what] of widths) {
    const page = await open(browser, url, "linefind/", viewport);
    await startLinefind(page);
    // " Максималният ...": the capital М in row 2, column 2.
    const ink = await inkHeight(page, 1, 1, viewport.deviceScaleFactor);
    const m = await measures(page);
    console.log(`${what}: font ${m.font} px, cells ${m.cell[0].toFixed(2)} x ${m.cell[1]} px, ` +
      `a capital letter's ink ${ink.toFixed(2)} px high, terminal ${Math.round(m.terminalWidth)} px in a box of ${m.boxWidth} px`);
    check(m.pageWidth <= m.inner, `${what}: the page does not scroll sideways (${m.pageWidth} of ${m.inner} px)`);
    if (viewport.isMobile) {
      check(ink >= 10, `${what}: a capital letter of the terminal is at least 10 px high (${ink.toFixed(2)} px)`);
      check(m.keyBar !== "none", `${what}: the key bar shows on a touch screen`);
    } else {
      check(m.boxScroll <= m.boxWidth && m.terminalWidth <= m.boxWidth,
        `${what}: all 80 columns show, nothing to scroll (${Math.round(m.terminalWidth)} px in ${m.boxWidth} px)`);
      check(m.keyBar === "none", `${what}: no key bar`);
    }
    if (viewport === phone) {
      check(m.boxScroll > m.boxWidth, "390 px: the terminal's box scrolls sideways to its 80 columns");
      const cdp = await page.createCDPSession();
      await cdp.send("Input.insertText", { text: "a line that runs on well past the middle of the screen" });
      await settle(page);
      const far = await measures(page);
      const x = far.cursorX * far.cell[0] - far.scrollLeft;
      check(far.scrollLeft > 0 && x >= 0 && x + far.cell[0] <= far.boxWidth,
        `390 px: the box follows the cursor to column ${far.cursorX} (scrolled ${Math.round(far.scrollLeft)} px)`);
      await page.tap('.keybar [data-key="enter"]');
      await settle(page);
      const back = await measures(page);
      check(back.scrollLeft === 0 && back.cursorX === 0, "390 px: and back to the start of the next line");
      // A finger drawn leftwards across the terminal scrolls its box.
      const [x0, y0] = await page.evaluate(() => {
        const r = document.querySelector(".screen").getBoundingClientRect();
        return [r.left + r.width * 0.8, r.top + 40];
      });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: x0, y: y0 }] });
      for (let i = 1; i <= 10; i++) {
        await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: x0 - 20 * i, y: y0 }] });
        await sleep(16);
      }
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await sleep(300);
      const swiped = await measures(page);
      check(swiped.scrollLeft > 100 && swiped.pageWidth <= swiped.inner,
        `390 px: a swipe scrolls the terminal's box (${Math.round(swiped.scrollLeft)} px), not the page`);
      // ⌫ held down repeats, as a keyboard's key does.
      await cdp.send("Input.insertText", { text: "x".repeat(20) });
      await settle(page);
      const [bx, by] = await page.evaluate(() => {
        const r = document.querySelector('.keybar [data-key="backspace"]').getBoundingClientRect();
        return [r.left + r.width / 2, r.top + r.height / 2];
      });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: bx, y: by }] });
      await sleep(1000);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await settle(page);
      const erased = 20 - (await measures(page)).cursorX;
      check(erased >= 3 && erased < 20, `390 px: ⌫ held for a second erased ${erased} letters`);
      const sizes = await page.evaluate(() =>
        ["#start", ".keybar button", "pre.source", ".teaches p"].map((s) => parseFloat(getComputedStyle(document.querySelector(s)).fontSize)));
      check(sizes.every((s) => s >= 14), "390 px: controls, sources and lesson text at a phone's reading size " + JSON.stringify(sizes));
    }
    await page.close();
  }
}

// What the cases type, step by step, each once the program has done with
// the one before: ["text", s] as Input.insertText (typed text, or the
// commit of a composition), ["compose", s...] as compositions in turn,
// ["229", s] a keydown that says only "composing" and then its text,
// ["retake", from, to, s] a composition that takes up the text from `from`
// to `to` again (as a keyboard does with a word before the cursor),
// ["key", name] a key with a keydown of its own, ["tap", key] a key of the
// key bar.
async function play(page, cdp, steps) {
  for (const [kind, ...args] of steps) {
    if (kind === "text") await cdp.send("Input.insertText", { text: args[0] });
    else if (kind === "compose")
      for (const text of args) {
        await cdp.send("Input.imeSetComposition", { text, selectionStart: text.length, selectionEnd: text.length });
        await sleep(20);
      }
    else if (kind === "retake") {
      const [from, to, text] = args;
      await cdp.send("Input.imeSetComposition",
        { text, selectionStart: text.length, selectionEnd: text.length, replacementStart: from, replacementEnd: to });
    } else if (kind === "229") {
      await cdp.send("Input.dispatchKeyEvent", { type: "rawKeyDown", windowsVirtualKeyCode: 229, key: "Unidentified" });
      await sleep(30);
      await cdp.send("Input.insertText", { text: args[0] });
      await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", windowsVirtualKeyCode: 229, key: "Unidentified" });
    } else if (kind === "key") await page.keyboard.press(args[0]);
    else if (kind === "tap") await page.tap(`.keybar [data-key="${args[0]}"]`);
    await settle(page);
  }
}

// The cases: the keys for the terminal (lines at its line prompts, keys at
// its key waits) and the steps that type them in the page.
const cases = [
  {
    what: "lines typed as on-screen keyboards send them, Ctrl+Z from the key bar, a key wait answered by one tap",
    lines: ["слово о\r", "кот\r", "дом\r", "едно о\r", "две о\r", "три о\r", "четири о\r", "нос о\r", "a cat о\t\r", "\x1a", "о\r"],
    keys: ["q"],
    steps: [
      ["text", "слово о"], ["key", "Enter"],
      ["compose", "к", "ко", "кот"], ["text", "кот"], ["key", "Enter"],
      ["compose", "д", "до", "дом"], ["key", "Enter"], ["text", "дом"],
      // Four runs of the keydown that says only "composing", then its text.
      ["229", "едно о"], ["tap", "enter"], ["229", "две о"], ["tap", "enter"],
      ["229", "три о"], ["tap", "enter"], ["229", "четири о"], ["tap", "enter"],
      ["compose", "н", "но", "нос", "носх"], ["compose", "нос"], ["text", "нос"], ["text", "а о"],
      ["retake", 0, 4, "нос"], ["text", "нос"], ["tap", "enter"],
      ["text", "a catt"], ["tap", "backspace"], ["text", " о"], ["tap", "tab"], ["tap", "enter"],
      ["tap", "ctrlZ"],
      ["compose", "о"], ["text", "о"], ["tap", "enter"],
      // A tap of a letter starts a composition: the key wait takes it.
      ["compose", "q"],
    ],
  },
  {
    what: "Ctrl+C from the key bar at a line prompt",
    lines: ["ab\r", "\x03"], keys: [],
    steps: [["text", "ab"], ["tap", "enter"], ["tap", "ctrlC"]],
  },
  {
    what: "Ctrl+C from the key bar at a key wait",
    lines: ["ab\r", "\x1a", "b\r"], keys: ["\x03"],
    steps: [["text", "ab"], ["tap", "enter"], ["tap", "ctrlZ"], ["text", "b"], ["tap", "enter"], ["tap", "ctrlC"]],
  },
  {
    what: "an arrow from the key bar at a key wait",
    lines: ["ab\r", "\x1a", "b\r"], keys: ["\x1b[A"],
    steps: [["text", "ab"], ["tap", "enter"], ["tap", "ctrlZ"], ["text", "b"], ["tap", "enter"], ["tap", "up"]],
  },
];

const native = (c) => terminalRun(build, { dir: byName.linefind.dir, program: path.join(build, "bin", "linefind"), lines: c.lines, keys: c.keys });

async function typing(browser, url) {
  const terminals = await Promise.all(cases.map(native));
  for (const [i, c] of cases.entries()) {
    const page = await open(browser, url, "linefind/");
    const cdp = await page.createCDPSession();
    await startLinefind(page);
    if (i === 0) {
      // A tap on the terminal gives it the focus (and so the keyboard).
      await page.evaluate(() => document.activeElement.blur());
      await page.tap("#terminal");
      check(await page.evaluate(() => document.activeElement === window.lesson.term.textarea),
        "a tap on the terminal gives it the focus");
      const field = await page.evaluate(() => ["autocorrect", "autocapitalize", "autocomplete", "spellcheck"]
        .map((a) => window.lesson.term.textarea.getAttribute(a)).join(" "));
      check(field === "off none off false", "the terminal's field asks for no corrections, capitals or suggestions: " + field);
    }
    await play(page, cdp, c.steps.slice(0, -1));
    if (i === 0 && shots) {
      await page.evaluate(() => document.querySelector(".console").scrollIntoView());
      await page.screenshot({ path: path.join(shots, "phone-running.png") });
    }
    await play(page, cdp, c.steps.slice(-1));
    await page.waitForFunction(() => /^ended/.test(window.lesson.state), { timeout: 5000 }).catch(() => {});
    await sleep(100);
    const state = await page.evaluate(() => window.lesson.state);
    const screen = await screenOf(page);
    const t = terminals[i], end = t.screens[t.screens.length - 1];
    const terminalEnd = t.signal === 2 ? "ended by Ctrl+C" : `ended (${t.status})`;
    const differs = end.rows.findIndex((r, n) => r !== screen.rows[n]);
    check(differs < 0 && String(end.cursor) === String(screen.cursor) && state === terminalEnd,
      `linefind, ${c.what}: the page's last screen and end as the terminal's` +
      (differs >= 0 ? `\n  row ${differs + 1}: terminal "${end.rows[differs]}"\n            page     "${screen.rows[differs]}"` : "") +
      ` (${terminalEnd} / ${state})`);
    if (i === 0) {
      check(await page.evaluate(() => document.activeElement === window.lesson.term.textarea && window.lesson.keysLeft() === 0),
        "the key bar's taps leave the focus (and the keyboard) with the terminal; the key wait took one key");
      const heard = await page.$eval("#output", (e) => e.textContent);
      check(heard.includes("Въведете низ за търсене") && heard.includes("Низът се среща"),
        "what the program writes is in the live region for a screen reader");
    }
    await page.close();
  }
}

// The editor by touch: a tap puts the cursor in it, the keyboard types
// into it, and Run stays on the screen while the source is in view.
async function editing(browser, url) {
  const page = await open(browser, url, "linefind/");
  await page.waitForSelector(".cm-content");
  await page.evaluate(() => document.querySelector(".edit-code").scrollIntoView({ block: "center" }));
  const line = await page.evaluate(() => {
    const r = document.querySelector(".cm-content .cm-line:nth-child(4)").getBoundingClientRect();
    return [r.left + 20, r.top + r.height / 2];
  });
  await page.touchscreen.tap(...line);
  const cdp = await page.createCDPSession();
  await cdp.send("Input.insertText", { text: "// typed on a phone: тук" });
  await sleep(100);
  const e = await page.evaluate(() => {
    const run = document.getElementById("run").getBoundingClientRect();
    return {
      typed: window.editor.view.state.doc.line(4).text === "// typed on a phone: тук",
      focus: document.activeElement.classList.contains("cm-content"),
      run: run.top >= 0 && run.bottom <= window.innerHeight,
      size: parseFloat(getComputedStyle(document.querySelector(".cm-content")).fontSize),
    };
  });
  check(e.focus && e.typed, "the editor by touch: a tap places the cursor, the keyboard types there");
  check(e.run, "Run is on the screen with the source");
  check(e.size >= 16, `the editor's text is ${e.size} px, a size a phone does not zoom in to`);
  if (shots) await page.screenshot({ path: path.join(shots, "phone-editor.png") });
  await page.evaluate(() => localStorage.clear());
  await page.close();
}

// The program within reach on a phone: "Press Start" in the terminal
// until the first Start; a prompt that fits the box shown from its start;
// a Run from the editor far below starts the program in view; the report
// of its fault under the terminal, wrapped within the screen's width (the
// terminal keeps its own line); nothing moves as the page loads (what its
// scripts draw has its place held: the places with scripts off are those
// with them on); and the index a compact list.
async function withinReach(browser, url) {
  const page = await open(browser, url, "cmpsort/");
  const words = require("./site/strings.js").get("en");
  check((await screenText(page)).trimStart().startsWith(words.pressStart), "390 px: the empty terminal says to press Start");
  await page.tap("#start");
  await page.waitForFunction(() => window.lesson.state === "waiting for a line", { timeout: 20000 });
  await sleep(100);
  const prompt = await measures(page);
  check(prompt.cursorX === 37 && prompt.scrollLeft === 0 && 38 * prompt.cell[0] <= prompt.boxWidth,
    `390 px: a prompt that fits the box shows from its start (cursor at ${prompt.cursorX}, scrolled ${prompt.scrollLeft} px)`);
  await page.waitForFunction(() => window.editor && window.editor.view, { timeout: 60000 });
  await page.evaluate(() => {
    const view = window.editor.view, at = view.state.doc.toString().indexOf("int main() {\n") + 13;
    view.dispatch({ changes: { from: at, insert: "  volatile int zero = 0;\n  std::cout << 1 / zero;\n" } });
    document.getElementById("run").scrollIntoView({ block: "center" });
  });
  await page.tap("#run");
  await page.waitForFunction(() => window.lesson.fault || /^not built/.test(window.editor.state), { timeout: 180000, polling: 50 });
  await sleep(300);
  const after = await page.evaluate(() => {
    const box = document.querySelector(".console").getBoundingClientRect();
    const report = document.getElementById("report"), r = report.getBoundingClientRect();
    const bar = document.getElementById("stop").parentElement.getBoundingClientRect();
    // The bottom of the terminal's row with the cursor, where the program writes.
    const term = window.lesson.term, screen = document.querySelector("#terminal .xterm-screen").getBoundingClientRect();
    const cursor = screen.top + ((term.buffer.active.cursorY + 1) * screen.height) / term.rows;
    return { top: box.top, bottom: box.bottom, cursor, bar: [bar.top, bar.bottom], inner: [innerWidth, innerHeight],
      shown: !report.hidden, text: report.textContent,
      left: r.left, right: r.right, wide: report.scrollWidth - report.clientWidth, page: document.scrollingElement.scrollWidth };
  });
  // Start, Stop and the state line at the top, and as much of the terminal
  // below them as fits, its lines down to the cursor's at least.
  check(after.bar[0] >= -1 && after.bar[0] <= 1 && after.top >= after.bar[1] && after.cursor <= after.inner[1] &&
    (after.bottom <= after.inner[1] || after.bottom - after.bar[0] > after.inner[1]),
  `390 px: after Run Start, Stop and the state line are at the top (${Math.round(after.bar[0])} to ` +
    `${Math.round(after.bar[1])} px) and the program in view below (${Math.round(after.top)} to ${Math.round(after.bottom)} px, ` +
    `its cursor's line ending at ${Math.round(after.cursor)} px, of ${after.inner[1]})`);
  check(after.shown && /^The program was stopped: it divided an integer by zero/.test(after.text) && after.left >= 0 &&
    after.right <= after.inner[0] && after.wide <= 0 && after.page <= after.inner[0],
  "390 px: the fault's report under the terminal, within the screen's width " + JSON.stringify(after));
  check((await screenText(page)).includes("[The program was stopped: it divided"), "390 px: the terminal keeps its own line of it");
  await page.evaluate(() => localStorage.clear());
  await page.close();

  // The places of a lesson page's parts, and the index's cards, with the
  // page's scripts off and on.
  const places = async (scripts, where) => {
    const p = await openPage(browser, url + where, { prepare: (p) => p.setJavaScriptEnabled(scripts), viewport: phone,
      ready: where === "index.html" ? siteReady : lessonReady, timeout: 60000, scripts });
    await sleep(scripts ? 1000 : 0);
    const found = await p.evaluate(() => Object.fromEntries([".run", ".console", ".teaches", "ul.programs li.card"].map((s) => {
      const e = document.querySelector(s), r = e && e.getBoundingClientRect();
      return [s, r && [Math.round(r.top + scrollY), Math.round(r.height)]];
    })));
    if (where === "index.html") found.height = await p.evaluate(() => document.scrollingElement.scrollHeight);
    await p.close();
    return found;
  };
  const [off, on] = [await places(false, "linefind/"), await places(true, "linefind/")];
  check(JSON.stringify(off) === JSON.stringify(on), "390 px: the lesson page's parts keep their places as its scripts run " +
    JSON.stringify({ off, on }));
  const index = await places(true, "index.html");
  check(index["ul.programs li.card"][1] < 160 && index.height < 4000,
    `390 px: the index is a compact list (a card ${index["ul.programs li.card"][1]} px high, the page ${index.height} px)`);
}

// Each lesson page in Bulgarian too, linked both ways, and from the
// Bulgarian index.
async function bulgarian(browser, url) {
  const page = await open(browser, url, "linefind/index.bg.html", { width: 1280, height: 900 });
  const words = () => page.evaluate(() => ({
    lang: document.documentElement.lang,
    buttons: ["start", "restart", "stop"].map((id) => document.getElementById(id).textContent).join(" "),
    state: document.getElementById("status").textContent,
    help: document.querySelector(".keys").textContent,
    lesson: document.querySelector(".teaches").textContent,
    links: [...document.querySelectorAll("header a")].map((a) => a.getAttribute("href")),
  }));
  const before = await words();
  check(before.lang === "bg" && before.buttons === "Старт Отначало Стоп" && before.state === "не е пусната" &&
    /^Пишете в терминала/.test(before.help), "the Bulgarian page: its buttons, state and help line " + JSON.stringify(before.buttons));
  check(/Всеки ред получава памет/.test(before.lesson), "the Bulgarian page has the Bulgarian lesson notes");
  check(JSON.stringify(before.links) === '["../index.bg.html","index.html"]', "the Bulgarian page links the Bulgarian index and the English page");
  await page.click("#start");
  await page.waitForFunction(() => window.lesson.state === "waiting for a line", { timeout: 20000 });
  check((await words()).state === "чака ред", "the Bulgarian page's states in Bulgarian");
  await visit(page, url + "index.bg.html", { ready: siteReady });
  const links = await page.$$eval("ul.programs a", (l) => l.map((a) => a.getAttribute("href")));
  check(links.length > 0 && links.every((h) => /^[a-z0-9]+\/index\.bg\.html$/.test(h)), "the Bulgarian index links the Bulgarian pages");
  await visit(page, url + "linefind/", { ready: siteReady });
  check(await page.$eval('header a[hreflang="bg"]', (a) => a.getAttribute("href")) === "index.bg.html",
    "the English page links its Bulgarian edition");
  await page.close();
}

// axe-core: no serious or critical violation.
const axeSource = fs.readFileSync(require.resolve("axe-core/axe.min.js"), "utf8");
async function accessible(browser, url) {
  const pages = [["index.html", null, "the index"], ["index.bg.html", null, "the Bulgarian index"],
    ["linefind/", null, "a lesson page, stopped"], ["linefind/", "start", "a lesson page, running"],
    ["linefind/", "phone", "a lesson page on a phone, running"], ["linefind/index.bg.html", "phone", "a Bulgarian lesson page on a phone, running"]];
  for (const [where, how, what] of pages) {
    const page = await open(browser, url, where, how === "phone" ? phone : { width: 1280, height: 900 });
    if (how) {
      await page.click("#start");
      await page.waitForFunction(() => /^waiting/.test(window.lesson.state), { timeout: 20000 });
      await page.keyboard.type("a line\r");
      await sleep(300);
    }
    if (where !== "index.html" && where !== "index.bg.html") await page.waitForSelector("#run");
    await page.addScriptTag({ content: axeSource });
    const found = await page.evaluate(async () =>
      (await window.axe.run(document, { resultTypes: ["violations"] })).violations
        .map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.slice(0, 3).map((n) => n.target.join(" ")) })));
    const bad = found.filter((v) => v.impact === "serious" || v.impact === "critical");
    check(bad.length === 0, `axe: ${what}, no serious or critical violation ` + JSON.stringify(bad) +
      (found.length > bad.length ? ` (lesser: ${found.filter((v) => !bad.includes(v)).map((v) => v.id).join(", ")})` : ""));
    await page.close();
  }
}

main(async () => {
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const { browser, url, close } = await launch(site);
  try {
    await readable(browser, url);
    await typing(browser, url);
    await editing(browser, url);
    await withinReach(browser, url);
    await bulgarian(browser, url);
    await accessible(browser, url);
  } finally {
    await close();
  }
  for (const f of failures.filter((f) => f.startsWith("page error"))) console.log("FAIL " + f);
});
