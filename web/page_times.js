// node web/page_times.js SITE [--browser ENGINE]... [--runs N] [--program NAME]
// Measures a lesson page as a learner meets it, in each browser engine
// named (default: chromium, firefox and webkit; web/testing/driver.js
// starts them): the time from a click on Start to the program's first output on
// the terminal, the page loaded afresh each time, and the time from a key
// typed at a line prompt to its echo on the terminal. Both are taken in the
// page itself (the click's and the key's event, then the terminal's parse
// of what the program wrote), so the driver's own delays are left out.
// Prints the median of N runs (default 9) and every run, per engine. Not a
// test: nothing here passes or fails.
"use strict";
const path = require("path");
const { engines, launch, lessonReady, lessonPage, visit } = require("./browser");

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const chosen = [];
for (let at; (at = args.indexOf("--browser")) >= 0;) chosen.push(args.splice(at, 2)[1]);
const runs = Number(option("--runs", 9));
const program = option("--program", "linefind");
const site = path.resolve(args[0] || "build-web/site");

// In the page: the times of the next click on Start, of the first text
// on the terminal after it, of the next key and of the terminal's next
// change of cursor after it.
function watch() {
  const t = (window.__times = {});
  const term = window.lesson.term;
  document.getElementById("start").addEventListener("click", (e) => (t.start = performance.now()), true);
  document.addEventListener("keydown", (e) => {
    if (t.key === undefined) {
      t.key = performance.now();
      t.cursor = term.buffer.active.cursorX;
    }
  }, true);
  term.onWriteParsed(() => {
    const now = performance.now();
    const buffer = term.buffer.active;
    if (t.start !== undefined && t.first === undefined) {
      for (let i = 0; i < buffer.length; i++)
        if (buffer.getLine(i).translateToString(true).trim()) {
          t.first = now;
          break;
        }
    }
    if (t.key !== undefined && t.echo === undefined && buffer.cursorX !== t.cursor) t.echo = now;
  });
}

const median = (xs) => {
  const s = xs.slice().sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function measure(engine) {
  const { browser, url, close } = await launch(site, engine);
  const starts = [], echoes = [];
  try {
    const page = await lessonPage(browser, url, program);
    for (let i = 0; i < runs; i++) {
      if (i > 0) {
        await visit(page, null, { reload: true, ready: lessonReady });
      }
      await page.evaluate(watch);
      await page.click("#start");
      await page.waitForFunction(() => window.__times.first !== undefined && /^waiting for a line/.test(window.lesson.state),
        { timeout: 30000, polling: 20 });
      await page.keyboard.type("x");
      await page.waitForFunction(() => window.__times.echo !== undefined, { timeout: 10000, polling: 20 });
      const t = await page.evaluate(() => window.__times);
      starts.push(Math.round(t.first - t.start));
      echoes.push(Math.round((t.echo - t.key) * 10) / 10);
    }
    await page.close();
  } finally {
    await close();
  }
  console.log(`${engine}: ${program}, Start to first output: median ${median(starts)} ms (${starts.join(" ")}); ` +
    `a key to its echo: median ${median(echoes)} ms (${echoes.join(" ")})`);
}

(async () => {
  for (const engine of chosen.length ? chosen : engines) await measure(engine);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
