// node web/flood_test.mjs SITE [--browser ENGINE] [--lines N[,N...] or 0] [--seconds S]
// A program's output as a flood, in a lesson page (web/browser.js; Chromium
// unless named): the lesson cmpsort edited in the page's editor to print
// without end, and to print N lines (100000 unless told) and end.
// A line printed before 4 s of computing must show within 1.5 s, while the
// program runs. Under the endless loop the browser's memory (every process this test
// started) may grow by at most 300 MB in 5 s (S), Stop takes effect within
// 0.5 s (the terminal's last change after Stop), and the lesson's first
// prompt after it comes as quick as before the flood. The N lines must
// all reach the terminal, the last one shown; their time, from the first
// output to the last line shown, is a benchmark line beside the same lines
// through a pseudo-terminal (script -qfc, a native program). Whatever
// happens, the browser is ended once its processes hold more than 3 GB.
// Closes with "flood (ENGINE): N passed, M failed".
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import kit from "./browser.js";
const { top, launch, engineArgs, editorPage, edit, run, press, tally, sleep } = kit;

const { engine, rest } = engineArgs(process.argv.slice(2));
const at = rest.indexOf("--lines");
const counts = at >= 0 ? rest.splice(at, 2)[1].split(",").map(Number).filter((n) => n > 0) : [100000];
const seconds = rest.indexOf("--seconds") >= 0 ? Number(rest.splice(rest.indexOf("--seconds"), 2)[1]) : 5;
const site = path.resolve(rest[0] || path.join(top, "build-web/site"));

const { check, main } = tally(`flood (${engine})`);
const LIMIT = 3 * 2 ** 30; // bytes: past this the browser is ended

// The resident memory of every process below this one (the browser's, its
// pages', the server's), in bytes.
function memoryBelow() {
  const parent = new Map();
  const resident = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parent.set(+name, +fields[1]);
      resident.set(+name, +fields[21] * 4096);
    } catch (e) {} // a process that ended meanwhile
  }
  const below = (pid) => {
    for (let p = parent.get(pid); p; p = parent.get(p)) if (p === process.pid) return true;
    return false;
  };
  let total = 0;
  const pids = [];
  for (const [pid, bytes] of resident) if (below(pid)) {
    total += bytes;
    pids.push(pid);
  }
  return { total, pids };
}

// Watches the memory every 100 ms: the most seen since mark(), and the
// browser killed past the limit.
function watch() {
  let most = 0, over = false;
  const timer = setInterval(() => {
    const { total, pids } = memoryBelow();
    most = Math.max(most, total);
    if (total > LIMIT && !over) {
      over = true;
      console.log(`the browser's processes hold ${(total / 2 ** 20).toFixed(0)} MB: ended`);
      for (const pid of pids) try { process.kill(pid, "SIGKILL"); } catch (e) {}
    }
  }, 100);
  return { mark: () => (most = memoryBelow().total), most: () => most, over: () => over, end: () => clearInterval(timer) };
}

// In the page: counts the lines handed to the terminal and keeps the times
// (Date.now()) of the terminal's first and last change since reset(), and
// of the moment its cursor's line above showed `marker`.
const instrument = (page) => page.evaluate(() => {
  const term = window.lesson.term;
  const seen = (window.__flood = { lines: 0, first: 0, changed: 0, shown: 0, marker: null });
  seen.reset = (marker) => Object.assign(seen, { lines: 0, first: 0, changed: 0, shown: 0, marker });
  const write = term.write.bind(term);
  term.write = (data, done) => {
    if (typeof data === "string") seen.lines += data.split("\n").length - 1;
    else for (let i = 0; i < data.length; i++) if (data[i] === 10) seen.lines++;
    return write(data, done);
  };
  term.onWriteParsed(() => {
    const now = Date.now();
    seen.changed = now;
    if (!seen.first) seen.first = now;
    if (seen.marker && !seen.shown) {
      const b = term.buffer.active;
      const line = b.getLine(b.baseY + b.cursorY - 1);
      if (line && line.translateToString(true) === seen.marker) seen.shown = now;
    }
  });
});
const reset = (page, marker = null) => page.evaluate((m) => window.__flood.reset(m), marker);
const seen = (page) => page.evaluate(() => {
  const { lines, first, changed, shown } = window.__flood;
  return { lines, first, changed, shown, state: window.lesson.state };
});

// Start (the lesson's own program) to its first prompt, in ms.
async function firstPrompt(page) {
  const started = Date.now();
  await press(page, "#start");
  await page.waitForFunction(() => window.lesson.state === "waiting for a line", { timeout: 30000, polling: 10 });
  const ms = Date.now() - started;
  await press(page, "#stop");
  return ms;
}

// The lesson's main printing first: `count` lines then a last one, or
// without end (count 0).
const printing = (count) => "int main() {\n" + (count
  ? `  for (int i = 0; i < ${count}; ++i) std::cout << "line " << i << "\\n";\n  std::cout << "all shown" << std::endl;\n  return 0;\n`
  : `  for (long i = 0;; ++i) std::cout << "line " << i << "\\n";\n`);

// The same lines through a pseudo-terminal: a native program under
// script -qfc, its time in ms; null where there is no compiler or script.
function inTerminal(count) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "flood-"));
  try {
    fs.writeFileSync(path.join(dir, "lines.cpp"), "#include <iostream>\n" + printing(count) + "}\n");
    execFileSync("c++", ["-O1", "-o", path.join(dir, "lines"), path.join(dir, "lines.cpp")], { stdio: "ignore" });
    const started = process.hrtime.bigint();
    execFileSync("script", ["-qfc", path.join(dir, "lines"), "/dev/null"], { stdio: ["ignore", "ignore", "ignore"] });
    return Number(process.hrtime.bigint() - started) / 1e6;
  } catch (e) {
    return null;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

main(async () => {
  const { browser, url, close } = await launch(site, engine);
  const memory = watch();
  try {
    const page = await editorPage(browser, url, "cmpsort");
    await instrument(page);
    const before = await firstPrompt(page);

    for (const count of counts) {
      check(await edit(page, "cmpsort.cpp", "int main() {\n", printing(count)), `the lesson edited to print ${count} lines`);
      await reset(page, "all shown");
      check(/^built/.test((await run(page)).state), `${count} lines: built`);
      const end = Date.now() + 300000;
      let s;
      while (!(s = await seen(page)).shown && Date.now() < end && !memory.over()) await sleep(100);
      check(s.shown && s.lines >= count && /^ended \(0\)/.test(s.state),
        `${count} lines: all reached the terminal, the last one shown: ${s.lines} lines, ${s.state}`);
      const pty = inTerminal(count);
      console.log(`bench: ${engine}: ${count} lines from the first output to the last shown: ${s.shown ? s.shown - s.first : "-"} ms; ` +
        `in a pseudo-terminal: ${pty === null ? "-" : pty.toFixed(0)} ms`);
      await press(page, "#reset"); // the lesson's sources back
    }

    // A line written before a long computation shows while it computes, as
    // at a terminal, not when the program next writes.
    const working = "int main() {\n  std::cout << \"Working...\" << std::endl;\n" +
      "  for (auto t = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - t < std::chrono::seconds(4);) {}\n" +
      "  std::cout << \"done\" << std::endl;\n  return 0;\n";
    check(await edit(page, "cmpsort.cpp", "int main() {\n", "#include <chrono>\n" + working), "the lesson edited to print a line, then compute");
    await reset(page, "Working...");
    check(/^built/.test((await run(page)).state), "the line before a computation: built");
    const computing = Date.now();
    let w;
    while (!(w = await seen(page)).shown && Date.now() - computing < 2000) await sleep(50);
    check(w.shown && w.shown - computing < 1500 && /running/.test(w.state),
      `the line before a computation shown while it computes: ${w.shown ? w.shown - computing : "-"} ms from the build seen done ` +
      `(the page is polled, so it may be less than 0), the program ${w.state}`);
    await press(page, "#reset");

    check(await edit(page, "cmpsort.cpp", "int main() {\n", printing(0)), "the lesson edited to print without end");
    await reset(page);
    check(/^built/.test((await run(page)).state), "the endless loop: built");
    await page.waitForFunction(() => window.__flood.first > 0, { timeout: 30000, polling: 50 });
    const from = memory.mark();
    await sleep(seconds * 1000);
    const growth = memory.most() - from;
    check(!memory.over() && growth <= 300 * 2 ** 20,
      `the endless loop: the browser's memory grew by ${(growth / 2 ** 20).toFixed(0)} MB in ${seconds} s (at most 300 MB)`);
    const stopped = Date.now();
    await press(page, "#stop");
    // The terminal's last change: once it has not changed for 2 s (60 s at most).
    let s;
    for (const end = Date.now() + 60000; Date.now() < end; await sleep(100)) {
      s = await seen(page);
      if (Date.now() - s.changed > 2000) break;
    }
    const took = s.changed - stopped;
    check(s.state === "ended by Ctrl+C" && took <= 500, `Stop took effect in ${took} ms (at most 500 ms): ${s.state}`);
    console.log(`bench: ${engine}: the endless loop: memory +${(growth / 2 ** 20).toFixed(0)} MB in ${seconds} s, Stop to the terminal's last change ${took} ms`);
    const after = await firstPrompt(page);
    check(after <= Math.max(2 * before, before + 500),
      `the first prompt after the flood in ${after} ms, as quick as before it (${before} ms)`);
    await page.close();
  } finally {
    memory.end();
    await close();
  }
});
