// Headless Chromium on the lesson site, for the editor's test and its
// screenshot: Debian's /usr/bin/chromium through puppeteer-core (nothing
// downloaded), the site served on localhost by web/serve.js.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const puppeteer = require("puppeteer-core");
export const top = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");

// The site served and a browser; close() ends both.
export async function browse(site) {
  const server = spawn(process.execPath, [path.join(top, "web/serve.js"), site, "0"]);
  const url = await new Promise((resolve, reject) => {
    server.stdout.on("data", (data) => {
      const m = String(data).match(/http:\/\/[0-9.:]+\//);
      if (m) resolve(m[0]);
    });
    server.on("error", reject);
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "compile-chromium-"));
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--autoplay-policy=no-user-gesture-required",
    "--user-data-dir=" + profile];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
  const close = async () => {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, url, close };
}

// A lesson page with its editor ready, started from the lesson itself
// (whatever an earlier visit kept). `before` runs in the page before its
// own scripts.
export async function openLesson(browser, url, name, before) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 1000 });
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url + name + "/");
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await page.waitForFunction(() => window.editor && window.editor.view, { timeout: 20000 });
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

// Presses Run and waits for the build's end: its time in ms and the state.
export async function run(page, timeout = 180000) {
  const started = Date.now();
  await page.click("#run");
  await page.waitForFunction(() => /^built|^not built/.test(window.editor.state), { timeout, polling: 50 });
  return { ms: Date.now() - started, state: await page.evaluate(() => window.editor.state) };
}
