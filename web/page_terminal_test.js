// node web/page_terminal_test.js SITE BUILD [--browser ENGINE] [--pages N] [NAME...]
// The lesson page against the terminal: each case types the same keys into
// the native program (BUILD/bin/NAME) in a pseudo-terminal, through
// BUILD/tests/pty_screens and its screen model, and into the program's page
// in a headless browser (web/browser.js; Chromium unless named); the
// screens, text, colours, cursor, title and the window's colours, must
// agree at every wait and at the end, and the run must end the same way
// (a run that does not end, on either side, fails).
// Every program has a case with the answers of its sample session
// (transcripts/NAME/sample.txt of its folder); further cases type the keys
// that end input, edit a line and end the program. NAME... runs only those programs' cases.
// A program that ends holding blocks that new gave it gets the page's note
// of them after its last line: the page's end screen is then the
// terminal's with that note written after it, and only the programs that
// keep memory to their end on purpose (KEEPS_MEMORY) may have one.
// Most of a case's time goes to the program's own pauses and tones: the
// terminal runs all start at once, and N pages (default 6) run side by side
// beside them, the longest first (each case's time of the last run is kept
// in BUILD/page_terminal_times.ENGINE.json). Closes with "page against terminal
// (ENGINE): N passed, M failed".
"use strict";
const fs = require("fs");
const path = require("path");
const { engineArgs, launch, lessonPage, longestFirst, playKeys, screenOf, leftOut, againIfLost, tally, terminalRun, sleep } =
  require("./browser");
const { siteLessons } = require("./programs");
const words = require("./site/strings.js").get("en");

const { engine, rest: args } = engineArgs(process.argv.slice(2));
const pagesAt = args.indexOf("--pages");
const sideBySide = pagesAt >= 0 ? Number(args.splice(pagesAt, 2)[1]) : 6;
const [site, build] = args.slice(0, 2).map((p) => path.resolve(p));
const only = args.slice(2);
const timesFile = path.join(build, `page_terminal_times.${engine}.json`);
const { byName } = siteLessons(site);

// Text that differs from run to run, or between a 64-bit native build and
// 32-bit WebAssembly, compared by kind (the kinds a declaration's VARIES
// names): addresses and the dealt cards.
const varies = {
  addresses: [/0x[0-9a-fA-F]+|\b[0-9A-Fa-f]{8,16}\b|\b\d{6,}\b/g, "ADDRESS"],
  cards: [/ *(Ace|Deuce|Three|Four|Five|Six|Seven|Eight|Nine|Ten|Jack|Queen|King) of (Hearts|Diamonds|Clubs|Spades) */g, "CARD"],
};

// A case: the program, the lines typed at its line prompts and the keys at
// its key waits (Enter when they run out; Ctrl+D when the lines do), what
// varies in its text.
const cases = [];
for (const [name, program] of Object.entries(byName)) {
  const input = path.join(program.dir, "transcripts", name, "sample.txt");
  const lines = fs.existsSync(input)
    ? fs.readFileSync(input, "utf8").split("\n").slice(0, -1).map((l) => l + "\r") : [];
  cases.push({ name, what: "its sample answers", lines, keys: [] });
}
// Cases for programs of the suite: one that the site lacks is a failed case
// (or, in a site of some lessons only, a skip, said with its reason).
const absent = [];
const more = (c) => (byName[c.name] ? cases.push(c) : absent.push(c));
const linefind = (what, lines, keys = ["q"]) => more({ name: "linefind", what, lines, keys });
linefind("Ctrl+Z then Enter ends the lines", ["ab\r", "ac\r", "\x1a\r", "b\r"]);
linefind("Ctrl+Z alone ends the lines", ["ab\r", "\x1a", "b\r"]);
linefind("Ctrl+D ends the lines", ["ab\r", "\x04", "b\r"]);
linefind("Ctrl+Z and Ctrl+D after text", ["ab\x1a", "\r", "ac\x04", "\x04", "a\r"]);
linefind("Ctrl+Z ends the pattern", ["ab\r", "\x1a\r", "\x1a\r"]);
linefind("Backspace over a Tab and a Cyrillic letter", ["a\t\t\x7fb\r", "аб\x7fв\r", "a\tб\x7f\x7f\x7fc\r",
  "\x1a", "в\r"]);
linefind("Ctrl+C at a line prompt", ["ab\r", "\x03"]);
linefind("Ctrl+C at a key wait", ["ab\r", "\x04", "b\r"], ["\x03"]);
linefind("an arrow at a key wait", ["ab\r", "\x04", "b\r"], ["\x1b[A"]);
more({ name: "fifolifo", what: "Ctrl+C at a line prompt, in the window's colours", lines: ["1 2\r", "\x03"], keys: [] });
more({ name: "markmean", what: "Ctrl+Z then Enter at a number prompt", lines: ["\x1a\r"], keys: ["q"] });
more({ name: "orderlab", what: "an arrow at a line prompt", lines: ["\x1b[A\r"], keys: [] });
for (const c of cases) c.varies = byName[c.name].varies;

const native = (c) => terminalRun(build, { dir: byName[c.name].dir, program: path.join(build, "bin", c.name), lines: c.lines, keys: c.keys });

async function pageRun(browser, url, c) {
  const page = await lessonPage(browser, url, c.name);
  try {
    await page.click("#start");
    const screens = [];
    // A run that has not ended by then is stuck. On two cores shared with
    // the other page checks, bitladder's and linefind's runs in Firefox
    // took over two minutes.
    const { state, ahead } = await playKeys(page, c, {
      deadline: Date.now() + 300000,
      atWait: async (state) => {
        await sleep(30); // what it wrote before the wait, parsed
        screens.push(Object.assign({ at: state === "waiting for a line" ? "line" : "key" }, await screenOf(page)));
      },
    });
    if (state === "stuck") return { screens, state, ahead };
    await sleep(50);
    screens.push(Object.assign({ at: "end" }, await screenOf(page)));
    return { screens, state, ahead, leaks: await page.evaluate(() => window.lesson.leaks) };
  } catch (e) {
    const now = await page.evaluate(() => `${window.lesson.state}, ${window.lesson.waits()} waits, ` +
      `${window.lesson.keysLeft()} keys unread`).catch(() => "");
    throw new Error(e.message + " (" + now + ")");
  } finally {
    await page.close();
  }
}

// The terminal's `screen` (rows of `columns`) with the page's line `text`
// written after it as the page writes it: on a line of its own, wrapped,
// the screen scrolled where it reaches the foot, the cursor after it.
function withNote(screen, text, columns = 80) {
  const rows = screen.rows.slice(), colours = screen.colours.slice();
  const plain = () => [[columns, -1, -1, 0]];
  let y = screen.cursor[0];
  const down = () => {
    if (++y < rows.length) return;
    rows.shift();
    colours.shift();
    rows.push("");
    colours.push(plain());
    y = rows.length - 1;
  };
  if (screen.cursor[1] > 0) down();
  for (let at = 0; at < text.length; at += columns) {
    if (at > 0) down();
    rows[y] = text.slice(at, at + columns).replace(/ +$/, "");
    colours[y] = plain();
  }
  down();
  return Object.assign({}, screen, { rows, colours, cursor: [y, 0] });
}

// The first difference between the two runs, or "".
function difference(c, terminal, page) {
  if (page.leaks) {
    if (!byName[c.name].keeps_memory)
      return `the page's note of ${page.leaks.blocks} blocks never released, for a program that releases everything`;
    const screens = terminal.screens.slice();
    screens.push(withNote(screens.pop(), "[" + words.leaked(page.leaks.blocks, page.leaks.bytes) + "]"));
    terminal = Object.assign({}, terminal, { screens });
  }
  // A run that never ends is a fault wherever it happens, on both sides too.
  if (terminal.stuck || page.state === "stuck")
    return `the run did not end: on the terminal ${terminal.stuck ? "stuck" : "it ended"}, in the page ${page.state}`;
  const mask = (text) => c.varies.reduce((t, kind) => t.replace(varies[kind][0], varies[kind][1]), text);
  const count = Math.min(terminal.screens.length, page.screens.length);
  for (let i = 0; i < count; i++) {
    const t = terminal.screens[i], p = page.screens[i];
    const where = `screen ${i + 1} (${t.at})`;
    if (t.at !== p.at) return `${where}: the terminal waits at a ${t.at}, the page at a ${p.at}`;
    for (let r = 0; r < t.rows.length; r++) {
      const tr = mask(t.rows[r]), pr = mask(p.rows[r]);
      if (tr !== pr) return `${where} row ${r + 1}:\n  terminal "${tr}"\n  page     "${pr}"`;
      // Colours where the text is the same length on both.
      if (t.rows[r] === p.rows[r] && JSON.stringify(t.colours[r]) !== JSON.stringify(p.colours[r]))
        return `${where} row ${r + 1} "${tr}" colours:\n  terminal ${JSON.stringify(t.colours[r])}\n  page     ${JSON.stringify(p.colours[r])}`;
    }
    // Where the text before it varies, the cursor's column varies with it.
    const varied = t.rows[t.cursor[0]] !== mask(t.rows[t.cursor[0]]);
    if (varied ? t.cursor[0] !== p.cursor[0] : String(t.cursor) !== String(p.cursor)) return `${where}: cursor at ${t.cursor} on the terminal, ${p.cursor} in the page`;
    if (t.title !== p.title) return `${where}: title "${t.title}" on the terminal, "${p.title}" in the page`;
    if (t.windowFg.toLowerCase() !== p.windowFg.toLowerCase() || t.windowBg.toLowerCase() !== p.windowBg.toLowerCase())
      return `${where}: window colours ${t.windowFg}/${t.windowBg} on the terminal, ${p.windowFg}/${p.windowBg} in the page`;
  }
  if (terminal.screens.length !== page.screens.length)
    return `${terminal.screens.length} screens on the terminal, ${page.screens.length} in the page`;
  // Each key is typed once the page took the one before, or 2 s passed: a
  // key that the program had still not read by then is a fault.
  if (page.ahead) return `${page.ahead} keys typed ahead in the page: not taken within 2 s`;
  const terminalEnd = terminal.stuck ? "stuck" : terminal.signal === 2 ? "ended by Ctrl+C" : `ended (${terminal.status})`;
  if (terminalEnd !== page.state) return `the terminal run ${terminalEnd}, the page's ${page.state}`;
  return "";
}

const key = (c) => `${c.name}, ${c.what}`;

const { check, main } = tally(`page against terminal (${engine})`);
main(async () => {
  const chosen = cases.filter((c) => only.length === 0 || only.includes(c.name));
  // The native runs all at once, beside the pages.
  const terminals = Promise.all(chosen.map((c) => native(c).catch((e) => ({ error: e, screens: [] }))));
  const { browser, url, close } = await launch(site, engine);
  let pages;
  try {
    pages = await longestFirst(chosen, sideBySide, (c) => againIfLost(engine, c.name, () => pageRun(browser, url, c)).catch((e) => ({ error: e })),
      { file: timesFile, key, waits: (c) => byName[c.name].pauses });
  } finally {
    await close();
  }
  const ran = await terminals;
  chosen.forEach((c, i) => {
    const what = `${key(c)}: ${ran[i].screens.length} screens`;
    const d = ran[i].error ? "the terminal run failed: " + ran[i].error.message
      : pages[i].error ? "the page failed: " + pages[i].error.message : difference(c, ran[i], pages[i]);
    check(!d, what + (d ? "\n  " + d : ""));
  });
  for (const c of absent.filter((c) => only.length === 0 || only.includes(c.name))) {
    const why = leftOut(c.name, site);
    if (why) console.log(`skipped: page against terminal (${engine}): ${key(c)}: ${why}`);
    else check(false, `${key(c)}\n  the site has no ${c.name}`);
  }
});
