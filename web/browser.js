// What the browser tests share: the site served on localhost, Debian's
// Chromium started headless through puppeteer-core (nothing is
// downloaded), a lesson page opened with its program ready, keys typed the
// way a learner types them, and the terminal's screen as cells.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

function serve(site, options) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, "serve.js"), site, "0", ...options]);
    server.stdout.on("data", (data) => {
      const m = String(data).match(/http:\/\/[0-9.:]+\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on("error", reject);
  });
}

// The browser, with the site served (`serveOptions` for web/serve.js);
// close() ends both, and server is the server's process.
async function launch(site, serveOptions = []) {
  const { server, url } = await serve(site, serveOptions);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "lessons-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    // Pages side by side keep their real time.
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + profile];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
  const close = async () => {
    await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, url, close, server };
}

// A lesson page, opened until its program can be started.
async function openLesson(browser, url, name, width = 1280, height = 900) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  await page.goto(url + name + "/");
  await page.waitForFunction(() => window.lesson && typeof startProgram === "function");
  return page;
}

// Types `data` at the focused terminal as keys: Enter, Backspace, Tab,
// arrows, Ctrl+letter for control characters, and characters; each once
// the program has done with the one before (taken it and come to a wait or
// its end again, or gone on for a while).
async function typeKeys(page, data) {
  const done = () => page.waitForFunction(
    () => window.lesson.keysLeft() === 0 && /^(waiting|ended)/.test(window.lesson.state),
    { timeout: 2000, polling: 10 }).then(() => new Promise((r) => setTimeout(r, 30)), () => {});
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
}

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
    await new Promise((r) => setTimeout(r, 50));
  }
  return false;
}

module.exports = { launch, openLesson, typeKeys, screenOf, screenText, waitText };
