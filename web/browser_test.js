// node web/browser_test.js SITE [--browser chromium|firefox|webkit] [--shots DIR]
// The lesson pages in a headless browser (web/browser.js). Every page of the
// site loads with no failed request; every page's program is started and
// must reach its first prompt or its end, and a few are played through:
// typed answers, text, colours, the title, key waits, Ctrl+Z, Ctrl+C and
// Stop, tones and sound reaching Web Audio; the layout at 1280 and 390 px
// wide (in WebKit only the layout at 1280 px); then web/site_checks.js. Ends with one line,
// "browser (ENGINE): N passed, M failed". With --shots the screenshots of
// web/make_screenshots.sh are written into DIR.
"use strict";
const fs = require("fs");
const path = require("path");
const kit = require("./browser");
const { engineArgs, launch, siteReady, lessonReady, openPage, visit, screenText, waitText, leftOut, tally } = kit;
const { siteLessons } = require("./programs");

const { engine, rest: args } = engineArgs(process.argv.slice(2));
const site = path.resolve(args[0] || "build-web/site");
const shotsAt = args.indexOf("--shots");
const shots = shotsAt > 0 ? path.resolve(args[shotsAt + 1]) : null;
const closing = `browser (${engine})`;
const { check, main } = tally(closing);
const failedRequests = [];

async function shoot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, name + ".png"), fullPage: false });
}

// Every request of every page must succeed.
function watchRequests(page) {
  page.on("requestfailed", (r) => failedRequests.push(r.url() + " " + (r.failure() || {}).errorText));
  page.on("response", (r) => {
    if (r.status() >= 400) failedRequests.push(r.url() + " " + r.status());
  });
}

// Web Audio as the page uses it, recorded: each oscillator's frequency and
// the times it was started and stopped, and each sound buffer played.
function instrumentAudio() {
  window.__tones = [];
  window.__sounds = [];
  const proto = window.AudioContext.prototype;
  const createOscillator = proto.createOscillator;
  proto.createOscillator = function () {
    const oscillator = createOscillator.call(this);
    const tone = {};
    window.__tones.push(tone);
    const start = oscillator.start, stop = oscillator.stop;
    oscillator.start = function (at) {
      tone.frequency = oscillator.frequency.value;
      tone.start = at;
      return start.apply(this, arguments);
    };
    oscillator.stop = function (at) {
      tone.stop = at;
      return stop.apply(this, arguments);
    };
    return oscillator;
  };
  const createBufferSource = proto.createBufferSource;
  proto.createBufferSource = function () {
    const source = createBufferSource.call(this);
    const start = source.start;
    source.start = function () {
      window.__sounds.push({ duration: source.buffer ? source.buffer.duration : 0 });
      return start.apply(this, arguments);
    };
    return source;
  };
}

const waitState = (page, pattern, timeout = 20000) => kit.waitState(page, pattern, timeout);

async function open(browser, url, name, width = 1280) {
  // WebDriver runs no script before the page's own: no record of the tones.
  // Every page opens at once (the programs' pauses take most of the time):
  // on two busy cores the last of them took over a minute.
  const page = await openPage(browser, url + name + "/", { prepare: watchRequests, viewport: { width, height: 900 },
    before: engine !== "webkit" ? instrumentAudio : null, ready: lessonReady, timeout: 120000 });
  // Every script of the page runs before DOMContentLoaded: from then on Start works.
  const usable = await page.evaluate(() =>
    Math.round(performance.getEntriesByType("navigation")[0].domContentLoadedEventEnd));
  return { page, usable };
}

async function start(page) {
  await page.click("#start");
}

async function typeLine(page, text) {
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

// The colour of the first cell of `text` on the screen: [fg, bg], palette
// indices (-1: the default colour).
const colourOf = (page, text) =>
  page.evaluate((t) => {
    const buffer = window.lesson.term.buffer.active;
    for (let i = 0; i < buffer.length; i++) {
      const line = buffer.getLine(i);
      const at = line.translateToString(true).indexOf(t);
      if (at < 0) continue;
      const cell = line.getCell(at);
      return [cell.isFgDefault() ? -1 : cell.getFgColor(), cell.isBgDefault() ? -1 : cell.getBgColor()];
    }
    return null;
  }, text);

const windowColours = (page) =>
  page.evaluate(() => {
    const style = getComputedStyle(document.querySelector("#terminal .xterm-viewport"));
    return style.backgroundColor;
  });

async function fifolifo(browser, url) {
  const { page } = await open(browser, url, "fifolifo");
  await start(page);
  check(await waitState(page, "waiting for a line"), "fifolifo waits for its numbers");
  check(
    (await page.$eval("#title", (e) => e.textContent)) === "Програма за опериране с опашка и стек.",
    "fifolifo: the page shows the window title"
  );
  check(
    (await page.title()) === "Програма за опериране с опашка и стек.",
    "fifolifo: the window title is the tab's title too"
  );
  check((await windowColours(page)) === "rgb(0, 0, 0)", "fifolifo: color 0E, window background black");
  check(
    JSON.stringify(await colourOf(page, "Въведете цели числа")) === "[-1,-1]" &&
      (await page.$eval("#terminal .xterm-rows", (e) => getComputedStyle(e).color)) === "rgb(255, 255, 0)",
    "fifolifo: color 0E, text in the window's bright yellow"
  );
  await page.waitForFunction(() => window.__sounds.length > 0, { timeout: 5000 }).catch(() => {});
  const sounds = await page.evaluate(() => window.__sounds);
  check(sounds.length === 1 && sounds[0].duration > 0.1, "fifolifo: start.wav plays through Web Audio");
  await typeLine(page, "1 2 3 /");
  check(await waitText(page, "Стекът е: 3  2  1"), "fifolifo: the typed numbers come off the stack reversed");
  check(await waitState(page, "waiting for a key"), "fifolifo: pause waits for a key");
  await shoot(page, "fifolifo");
  await page.keyboard.type("xy");
  check(await waitState(page, "ended \\(0\\)", 5000), "fifolifo: one key ends the pause and the program");
  const keysLeft = await page.evaluate(() => window.lesson.keysLeft());
  const text = await screenText(page);
  check(keysLeft === 0 && !/continue \. \. \. *[xy]/.test(text),
    "fifolifo: the key wait took one key, unechoed, and the program's end the next");
  await page.close();
}

async function linefind(browser, url) {
  const { page } = await open(browser, url, "linefind");
  await start(page);
  check(await waitState(page, "waiting for a line"), "linefind waits for lines");
  await page.keyboard.type("typed before the restart");
  await page.click("#restart");
  check(await waitState(page, "waiting for a line"), "linefind: Restart starts it afresh");
  check(!(await screenText(page)).includes("typed before"), "linefind: Restart clears the terminal");
  await page.focus("#terminal textarea");
  await typeLine(page, "абв где");
  await typeLine(page, "xyz");
  await page.keyboard.type("абвабв");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Backspace");
  await page.keyboard.press("Enter");
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyZ");
  await page.keyboard.up("Control");
  check(await waitText(page, "Въведете низ за търсене"), "linefind: Ctrl+Z ends the lines");
  await typeLine(page, "абв");
  check(await waitText(page, "Низът се среща 2 път(и)!"), "linefind: the pattern found twice (Backspace edited the line)");
  check(/Ред 0: +абв где/.test(await screenText(page)), "linefind: the Cyrillic line printed back");
  await shoot(page, "linefind");
  check(await waitState(page, "waiting for a key"), "linefind: waits for a key at its end");
  await page.keyboard.press("q");
  check(await waitState(page, "ended \\(0\\)", 5000), "linefind: ends after the key");
  await page.close();
}

async function markbook(browser, url) {
  const { page } = await open(browser, url, "markbook");
  await start(page);
  await page.waitForFunction(() => window.__tones.length >= 2, { timeout: 10000 }).catch(() => {});
  const tones = await page.evaluate(() => window.__tones);
  const length = (t) => Math.round((t.stop - t.start) * 1000);
  check(
    tones.length >= 2 && tones[0].frequency === 50 && length(tones[0]) === 100 &&
      tones[1].frequency === 100 && length(tones[1]) === 200,
    "markbook: Beep(50, 100) and Beep(100, 200) reach Web Audio as sine tones of that length " +
      JSON.stringify(tones.slice(0, 2))
  );
  // By the second tone the banner comes in text attribute 2 (green), ANSI
  // colour 2, on black (0).
  check(await waitText(page, "PROGRAMME, CREATED", 5000), "markbook: the banner is shown");
  const banner = await colourOf(page, "PROGRAMME, CREATED");
  check(JSON.stringify(banner) === "[2,0]", "markbook: the second banner in green on black " + JSON.stringify(banner));
  await shoot(page, "markbook");
  await page.close();
}

// Every page of `pages` (by name, opened) starts its program, which
// reaches its first prompt or its end.
async function everyPage(pages) {
  const one = async ([name, page]) => {
    await start(page);
    // Some programs pause for 40 s before their first prompt; on a loaded
    // machine their pauses last longer.
    check(await waitState(page, "waiting|ended", 120000), name + ": reaches its first prompt or its end");
    if (name === "bitladder") {
      // Only the page in front is drawn, and what the program wrote taken
      // in at once (pages run side by side): what it shows is read once
      // it holds, or after 20 s.
      if (page.bringToFront) await page.bringToFront();
      const settled = async (read, holds) => {
        for (const end = Date.now() + 20000; ; await new Promise((r) => setTimeout(r, 50))) {
          const seen = await read();
          if (holds(seen) || Date.now() > end) return seen;
        }
      };
      const shown = async (read, expected) => JSON.stringify(await settled(read, (v) => JSON.stringify(v) === expected));
      // color EC: the whole window yellow (#FFFF00) with bright red text
      // (#FF0000), and the text in the window's colours.
      const colours = await shown(() => page.evaluate(() => [
        getComputedStyle(document.querySelector("#terminal .xterm-viewport")).backgroundColor,
        getComputedStyle(document.querySelector("#terminal .xterm-rows")).color,
      ]), '["rgb(255, 255, 0)","rgb(255, 0, 0)"]');
      check(colours === '["rgb(255, 255, 0)","rgb(255, 0, 0)"]', "bitladder: color EC recolours the whole window " + colours);
      const prompt = await shown(() => colourOf(page, "Въведете n"), "[-1,-1]");
      check(prompt === "[-1,-1]", "bitladder: text in the window's colours " + prompt);
      // The cursor as drawn, focused: a block in the window's text colour.
      await page.focus("#terminal textarea");
      // Drawn at the terminal's next frame, later on a busy machine: read
      // in the on half of a blink, then in the off half.
      const drawn = async (on) => {
        const seen = await settled(() => page.evaluate(() => {
          const c = document.querySelector("#terminal .xterm-cursor");
          const style = c && getComputedStyle(c);
          return c && [document.getElementById("terminal").classList.contains("cursor-off"), style.backgroundColor, style.color];
        }), (s) => s && s[0] !== on);
        return seen && seen[0] !== on ? seen.slice(1) : ["none", "none"];
      };
      const on = await drawn(true);
      check(on[0] === "rgb(255, 0, 0)" && on[1] === "rgb(255, 255, 0)",
        "bitladder: the cursor, a block in the window's text colour " + JSON.stringify(on));
      const off = await drawn(false);
      check(off[0] !== on[0] && off[1] === "rgb(255, 0, 0)", "bitladder: the cursor blinks " + JSON.stringify(off));
      // The screenshot with the cursor on, its blinking held.
      if (shots) await page.evaluate(() => {
        const classes = document.getElementById("terminal").classList;
        classes.remove("cursor-off");
        classes.toggle = () => false;
      });
      await shoot(page, "bitladder");
    }
    await page.close();
  };
  // All at once: most of the time goes to the programs' own pauses.
  await Promise.all([...pages].map(one));
}

// How soon each page is usable, opened one at a time; the pages are left
// open, their programs not started.
async function usableTimes(browser, url, names) {
  const times = [], pages = new Map();
  for (const name of names) {
    const { page, usable } = await open(browser, url, name);
    times.push(usable);
    pages.set(name, page);
  }
  return { times, pages };
}

// The layout: at 1280 px the sources beside the program and the terminal's
// 80 columns within the width, none cut off; at 390 px they are in the
// terminal's own box, which scrolls sideways (web/phone_test.js has the
// phone), and nothing else scrolls sideways.
async function layout(browser, url, widths = [1280, 390]) {
  for (const width of widths) {
    const { page } = await open(browser, url, "linefind", width);
    await start(page);
    await waitState(page, "waiting for a line");
    await typeLine(page, "a line of the page at " + width + " px");
    await waitState(page, "waiting for a line");
    const m = await page.evaluate(() => {
      const box = (s) => document.querySelector(s).getBoundingClientRect().toJSON();
      return {
        scroll: document.scrollingElement.scrollWidth, inner: window.innerWidth,
        terminal: box("#terminal .xterm-screen"), sources: box(".sources"), screen: box(".screen"),
        cols: window.lesson.term.cols,
        // The narrowest box around the terminal that cuts off what overflows it.
        clip: (() => {
          let right = Infinity;
          for (let e = document.querySelector("#terminal .xterm-screen").parentElement; e; e = e.parentElement)
            if (getComputedStyle(e).overflowX !== "visible") right = Math.min(right, e.getBoundingClientRect().right);
          return right;
        })(),
      };
    });
    check(m.scroll <= m.inner, `${width} px: nothing scrolls sideways (${m.scroll} px of ${m.inner})`);
    if (width === 1280)
      check(m.cols === 80 && m.terminal.right <= Math.min(m.inner, m.clip) + 0.5,
        `${width} px: the terminal keeps 80 columns within the width, none cut off ` +
          `(${Math.round(m.terminal.width)} px, ending at ${Math.round(m.terminal.right)} px of ${Math.min(m.inner, m.clip)})`);
    else
      check(m.cols === 80 && m.screen.right <= m.inner, `${width} px: the terminal's 80 columns in its own box within the width (${Math.round(m.terminal.width)} px in ${Math.round(m.screen.width)} px)`);
    if (width === 1280)
      check(m.sources.left >= m.terminal.right && m.sources.top < m.terminal.bottom,
        "1280 px: the sources beside the program");
    await shoot(page, "page-" + width);
    await page.close();
  }
}

// Ctrl+C with text selected copies and the program goes on; Stop ends it
// as Ctrl+C does, and says so.
async function stopping(browser, url) {
  const { page } = await open(browser, url, "linefind");
  await page.focus("#start");
  await page.keyboard.press("Enter");
  check(await waitState(page, "waiting for a line"), "linefind: Start by keyboard");
  check(await page.evaluate(() => document.activeElement.classList.contains("xterm-helper-textarea")),
    "linefind: the terminal has the focus after Start");
  await page.evaluate(() => window.lesson.term.selectAll());
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyC");
  await page.keyboard.up("Control");
  await new Promise((r) => setTimeout(r, 200));
  check(/^waiting for a line/.test(await page.evaluate(() => window.lesson.state)),
    "linefind: Ctrl+C with text selected leaves the program running");
  await page.evaluate(() => window.lesson.term.clearSelection());
  await page.click("#stop");
  check(await waitState(page, "ended by Ctrl\\+C", 5000), "linefind: Stop ends the program and says so");
  check((await screenText(page)).includes("^C"), "linefind: Stop shows ^C as Ctrl+C does");
  await page.close();
}

// A learner without a mouse: before Start the terminal is no Tab stop;
// Start by keyboard gives it the keys and Tab stays the program's; Escape
// then Tab (or Shift+Tab) leaves it, after or before it, and Tab goes on
// to the editor's Run.
async function keyboardPath(browser, url) {
  const { page } = await open(browser, url, "linefind");
  const focus = () => page.evaluate(() => {
    const e = document.activeElement, field = window.lesson.term.textarea;
    const order = e === field ? 0 : e.compareDocumentPosition(field) & Node.DOCUMENT_POSITION_FOLLOWING ? -1 : 1;
    return { id: e.id || e.className || e.tagName, inTerminal: e === field, order };
  });
  const tabs = async (count, key = "Tab") => {
    const seen = [];
    for (let i = 0; i < count; i++) {
      await page.keyboard.press(key);
      seen.push(await focus());
    }
    return seen;
  };
  await page.focus("#start");
  const before = await tabs(4);
  check(before.every((f) => !f.inTerminal), "keyboard: before Start, Tab from Start passes the terminal by " +
    JSON.stringify(before.map((f) => f.id)));
  await page.focus("#start");
  await page.keyboard.press("Enter");
  await waitState(page, "waiting for a line");
  const kept = await tabs(2);
  check(kept.every((f) => f.inTerminal), "keyboard: after Start the terminal has the keys and keeps them at Tab");
  await page.keyboard.press("Escape");
  const out = await tabs(1);
  let steps = 0;
  while (steps < 60 && (await focus()).id !== "run") {
    await page.keyboard.press("Tab");
    steps++;
  }
  check(out[0].order === 1 && (await focus()).id === "run",
    `keyboard: Escape then Tab leaves the terminal forwards (to ${out[0].id}), and Tab goes on to Run (${steps} more)`);
  await page.evaluate(() => window.lesson.term.focus());
  await page.keyboard.press("Escape");
  await page.keyboard.down("Shift");
  const back = await tabs(1);
  await page.keyboard.up("Shift");
  check(back[0].order === -1, `keyboard: Escape then Shift+Tab leaves it backwards (to ${back[0].id})`);
  check(/Esc.*Tab/.test(await page.$eval(".keys", (k) => k.textContent)), "keyboard: the help line says how to leave the terminal");
  await escapeKeys(page);
  await page.close();
}

// At a prompt (the terminal focused): Escape then Tab or Shift+Tab (Shift
// down, Tab, Shift up) leaves the terminal and that Escape never reaches
// the program; an Escape followed by another key, or by none for a while,
// does (echoed as ^[).
async function escapeKeys(page) {
  const escapes = async () => ((await screenText(page)).match(/\^\[/g) || []).length;
  const cases = [
    { then: "Tab", leaves: true, typed: 0 },
    { then: "Shift+Tab", leaves: true, typed: 0 },
    { then: "x", leaves: false, typed: 1 },
    { then: "", leaves: false, typed: 1 },
  ];
  for (const c of cases) {
    await page.evaluate(() => window.lesson.term.focus());
    const before = await escapes();
    await page.keyboard.press("Escape");
    if (c.then === "Shift+Tab") {
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
    } else if (c.then) await page.keyboard.press(c.then);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const left = await page.evaluate(() => document.activeElement !== window.lesson.term.textarea);
    const typed = (await escapes()) - before;
    check(left === c.leaves && typed === c.typed, `keyboard: Escape then ${c.then || "nothing"}: ` +
      `${left ? "leaves" : "stays in"} the terminal, ${typed} Escape typed`);
  }
}
main(async () => {
  if (shots) fs.mkdirSync(shots, { recursive: true });
  const { browser, url, close } = await launch(site, engine);
  try {
    // WebKit over WebDriver: the layout and the Escape keys (its events and
    // scripts before the page's own, which the other checks need, are not
    // there).
    if (engine === "webkit") {
      await layout(browser, url, [1280]);
      const { page } = await open(browser, url, "linefind");
      await start(page);
      await waitState(page, "waiting for a line");
      await escapeKeys(page);
      await page.close();
    }
    else await everything(browser, url);
  } finally {
    await close();
  }
  // The site on other hosts, installed, opened as files and offline
  // (web/site_checks.js), each with a server of its own.
  await require("./site_checks").run(site, engine, check);
});

// The checks but for WebKit, which has the layout's at 1280 px alone.
async function everything(browser, url) {
  const index = await openPage(browser, url, { prepare: watchRequests, viewport: { width: 1280, height: 900 },
    ready: siteReady, timeout: 60000 });
  // The index lists the declared programs under their declared groups.
  const declared = siteLessons(site);
  const names = await index.$$eval("ul.programs .name", (links) => links.map((a) => a.textContent));
  const want = declared.groups.flatMap((g) => g.programs.map((p) => p.name));
  check(JSON.stringify(names) === JSON.stringify(want),
    `the index lists the ${want.length} declared programs by group ` + JSON.stringify(names));
  // Every picture, those below the fold too.
  await index.evaluate(() => Promise.all([...document.querySelectorAll("ul.programs img")].map((i) => {
    i.loading = "eager";
    return i.decode().catch(() => {});
  })));
  const index_ = await index.evaluate(() => ({
    groups: [...document.querySelectorAll("h2")].map((h) => h.textContent),
    pictures: [...document.querySelectorAll("ul.programs img")].filter((i) => i.complete && i.naturalWidth > 0).length,
    backticks: document.body.innerText.includes("`"),
  }));
  check(JSON.stringify(index_.groups) === JSON.stringify(declared.groups.map((g) => g.en)) &&
    index_.pictures === want.length && !index_.backticks,
    `the index: its ${declared.groups.length} groups, a picture for each program, no backticks ` +
      JSON.stringify(index_));
  await shoot(index, "index");
  await visit(index, url + "index.bg.html", { ready: siteReady });
  check(JSON.stringify(await index.$$eval("ul.programs .name", (l) => l.map((a) => a.textContent))) ===
    JSON.stringify(want) &&
    (await index.$eval("nav a", (a) => a.getAttribute("href"))) === "index.html",
    "the index in Bulgarian, with a link to the English one");
  await index.close();
  // First, while nothing else runs in the browser; then every one of
  // those pages started.
  const { times: usable, pages } = await usableTimes(browser, url, names);
  await everyPage(pages);
  // The programs played through: one that the site lacks is a failed check
  // (or, in a site of some lessons only, a skip, said with its reason).
  const missing = new Set();
  const has = (name) => {
    if (names.includes(name)) return true;
    if (!missing.has(name)) {
      missing.add(name);
      const why = leftOut(name, site);
      if (why) console.log(`skipped: ${closing}: ${name} played through: ${why}`);
      else check(false, `the site has ${name}, whose page is played through`);
    }
    return false;
  };
  if (has("fifolifo")) await fifolifo(browser, url);
  if (has("linefind")) await linefind(browser, url);
  if (has("markbook")) await markbook(browser, url);
  if (has("linefind")) {
    await layout(browser, url);
    await stopping(browser, url);
    await keyboardPath(browser, url);
  }
  const sorted = usable.slice().sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  console.log("page usable after opening (ms, in the index's order): " + usable.join(" "));
  // A bound that only a real fault crosses (a page that waits for
  // something it never gets): the machine is shared with other work.
  check(median < 5000, "pages usable within 5 s: median " + median + " ms, at most " + sorted[sorted.length - 1] + " ms");
  check(failedRequests.length === 0, "no failed request on any page " + JSON.stringify(failedRequests));
}
