// What the editor's test and its screenshot share beyond web/browser.js:
// a lesson page with its editor ready, an edit as typing makes it, a Run.
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
export const top = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");

// The site served and a browser (close() ends both), and the terminal's
// screen as cells, as every browser test has them.
const shared = require("../browser.js");
export const browse = shared.launch;
export const { engineArgs, longestFirst, screenOf, screenText, waitText } = shared;

// A lesson page with its editor ready, started from the lesson itself
// (whatever an earlier visit kept). `before` runs in the page before its
// own scripts. The pages share their storage and caches, the compiler's
// among them, as one learner's pages do.
export async function openLesson(browser, url, name, before) {
  const page = await browser.newPage({ shared: true });
  await page.setViewport({ width: 1100, height: 1000 });
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url + name + "/");
  // At a first visit the site's service worker takes the page over and
  // loads it again, cross-origin isolated.
  // Polled by time: a page behind others gets no animation frames. The
  // first pages of a fresh browser, on two busy cores, took over a minute.
  await page.waitForFunction(() => navigator.serviceWorker.controller && window.crossOriginIsolated,
    { timeout: 120000, polling: 50 });
  await page.evaluate(() => localStorage.clear());
  // Opened again as a learner opens it (puppeteer's reload passes the
  // service worker by).
  await page.goto(url + name + "/");
  await page.waitForFunction(() => window.editor && window.editor.view, { timeout: 120000, polling: 50 });
  return page;
}

// Replaces the first `old` in `file` in the editor, as typing would; false
// where the file does not hold it.
export function edit(page, file, old, replacement) {
  return page.evaluate(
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
}

// Presses the button `selector` from the page's own script: a pointer's
// click waits for the page to be drawn, and a page behind others may get
// no frame to draw (the click then never returned).
export const press = (page, selector) => page.$eval(selector, (button) => button.click());
// Presses Run and waits for the build's end: its time in ms and the state.
export async function run(page, timeout = 180000) {
  const started = Date.now();
  await press(page, "#run");
  await page.waitForFunction(() => /^built|^not built/.test(window.editor.state), { timeout, polling: 50 });
  return { ms: Date.now() - started, state: await page.evaluate(() => window.editor.state) };
}
