// node web/compile/compile_test.mjs SITE [--browser ENGINE] [CASE... | program:NAME... | all]
// Editing and compiling in the lesson pages, in a headless browser
// (web/browser.js, the page tests' toolkit; Chromium unless named): a changed prompt and a changed
// sort seen in the terminal, a compile error marked at its line, a link
// error shown, an endless loop stopped, Reset and reload, a sleep that
// waits its time, the program's folder (its files kept from one Run to the
// next and shown in read-only tabs, nothing outside it reached), and every program
// of the suite compiled unchanged in its page into the very bytes of its
// prebuilt program, one of them (and any that differs) also played: the
// same screens, tones and sounds as the prebuilt one for the same input.
// Every program in Chromium; in another engine, where the same compiler
// compiles the same sources, the few of `sampled` (`all` compiles every
// one there too).
// Prints the times of a first Run (compiler load included) and of a Run
// after a one-line change, and closes with "compile (ENGINE): N passed,
// M failed". Named cases run alone (linefind, the one for a browser with no
// script before the page's own: WebKit over WebDriver).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { lessonOptions, consoleLibrary } from "./toolchain.mjs";
import { loadCompiler } from "./cxx_runtime.mjs";
import kit from "../browser.js";
import programsModule from "../programs.js";
const { top, launch: browse, engineArgs, longestFirst, editorPage, openPage, visit, editorReady, edit, run, press,
  screenOf, screenText, waitText, tally } = kit;
const { siteLessons } = programsModule;

const { engine, rest: args } = engineArgs(process.argv.slice(2));
const site = path.resolve(args[0] || path.join(top, "build-web/site"));

const { check, failures, closing } = tally(`compile (${engine})`);

// Counts every read and key wait and records every tone ([hz, ms]) and
// sound (its file's name), for the prebuilt program (Start) and for the
// compiled one (Run) alike, as the program's worker asks the page for
// them (a sound as the page fetches its file), counted afresh for each program started (each start its worker
// is sent); keeps the bytes of the program the editor built, as the
// compiler's worker gives them (window.__built). Every piece of output that
// any worker of the page posts is counted too, whether or not the page
// still reads it: a program's worker that has ended posts no more.
function instrument() {
  window.__waits = 0;
  window.__sounds = [];
  window.__runs = 0;
  window.__workerWrites = 0;
  // A sound file travels to the page with the program's output (the
  // channel's ring), not as a call: it is counted where the page fetches it
  // by the name the program gave (web/site/sound.mjs).
  const pageFetch = window.fetch;
  window.fetch = function (what, ...rest) {
    if (typeof what === "string" && !what.includes("/") && !what.endsWith(".wasm")) window.__sounds.push(what);
    return pageFetch.call(this, what, ...rest);
  };
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", (event) => {
        const m = event.data;
        if (!m) return;
        if (m.type === "built") window.__built = m.wasm;
        // Standard output comes through the channel's ring: the worker
        // says that there is some, once until the page takes it.
        else if (m.type === "output") window.__workerWrites++;
        else if (m.type !== "call") return;
        else if (m.name === "conWrite") window.__workerWrites++;
        else if (m.name === "conRead" || m.name === "conKey") window.__waits++;
        else if (m.name === "conTone") window.__sounds.push(m.args);
      });
    }
    postMessage(m, ...rest) {
      if (m && m.type === "start") {
        window.__runs++;
        window.__waits = 0;
        window.__sounds = [];
      }
      return super.postMessage(m, ...rest);
    }
  };
}

const open = (browser, url, name) => editorPage(browser, url, name, instrument);

const lessonState = (page) => page.evaluate(() => window.lesson.state);
// A screen as a learner sees it: its text, then each row's colours and the
// window's colours (the screen model of the browser tests).
async function screenShown(page) {
  const { colours, title, windowFg, windowBg } = await screenOf(page);
  return (await screenText(page)).trimEnd() + "\n[" + title + "]\n" + JSON.stringify({ colours, windowFg, windowBg });
}

const waitFor = (page, test, arg, timeout = 30000) =>
  page.waitForFunction(test, { timeout, polling: 50 }, arg).then(() => true, () => false);
const { waitState } = kit;

const messages = (page) => page.$eval("#compile-messages", (e) => e.textContent);

// Plays the program started as run `runs` of the page (counted from 1): at
// each wait the screen is kept, then the next line of `lines` is typed (a
// key wait gets "x"); ends at the program's end, when the lines run out at
// a line wait, or after 80 waits.
async function play(page, lines, runs) {
  const screens = [];
  let handled = 0;
  const left = [...lines];
  // Until it starts, the waits counted are those of the program before it.
  if (!(await waitFor(page, (n) => window.__runs >= n, runs, 60000))) return { screens: ["[not started]"], sounds: [] };
  for (let step = 0; step < 80; step++) {
    const came = await waitFor(page,
      (h) => /ended/.test(window.lesson.state) || (window.__waits > h && /waiting/.test(window.lesson.state)),
      handled, 120000); // the longest pause before a wait is some 40 s, longer on a loaded machine
    const state = await lessonState(page);
    screens.push(await screenShown(page));
    if (!came) {
      screens.push("[no wait and no end: " + state + "]");
      break;
    }
    if (/ended/.test(state)) break;
    handled = await page.evaluate(() => window.__waits);
    if (/key/.test(state)) await page.keyboard.press("x");
    else if (left.length === 0) break;
    else {
      await page.keyboard.type(left.shift());
      await page.keyboard.press("Enter");
    }
  }
  return { screens, sounds: await page.evaluate(() => window.__sounds.splice(0)) };
}

// The input a program is played with: its transcript case with the most
// lines (cases about memory limits left out: the two builds' limits differ).
function inputOf(program) {
  const dir = path.join(program.dir, "transcripts", program.name);
  const cases = fs.existsSync(dir) ? fs.readdirSync(dir).filter((f) => f.endsWith(".in") && !/budget|huge|past/.test(f)) : [];
  let best = [];
  for (const c of cases) {
    const lines = fs.readFileSync(path.join(dir, c), "utf8").split("\n").filter((l) => !/[\x00-\x1f]/.test(l));
    if (lines.length > best.length) best = lines;
  }
  while (best.length && best.at(-1) === "") best.pop();
  return best;
}

const programs = () => siteLessons(site).programs;

// What differs between the two builds by nature, left out of the
// comparison: where memory lies (addresses printed in hex or in decimal),
// and a deal at random (its cards are compared as a set).
const unaddressed = (s) => s.replace(/0x[0-9a-f]+|\b\d{6,}\b/g, "<address>");
const cardsSorted = (s) => {
  const cards = s.match(/\w+ of \w+/g) || [];
  return s.replace(/\w+ of \w+/g, "<card>").replace(/\s+/g, " ") + "\n" + cards.sort().join(",");
};
const normalisers = { addresses: unaddressed, cards: cardsSorted };
const normaliser = (program) => (s) => program.varies.reduce((t, kind) => normalisers[kind](t), s);

// The program built in the page against the prebuilt one the page's Start
// runs, as the page fetches it: their sizes and the first byte that
// differs (the shorter one's size where one begins the other).
const againstPrebuilt = (page) => page.evaluate(async () => {
  const built = window.__built;
  const source = document.querySelector("script[data-program]").dataset.program;
  const prebuilt = new Uint8Array(await (await fetch(source)).arrayBuffer());
  let at = 0;
  while (at < built.length && at < prebuilt.length && built[at] === prebuilt[at]) at++;
  return { built: built.length, prebuilt: prebuilt.length, at };
});

// The unchanged lesson, Run in its page, is its prebuilt program byte for
// byte: the same bytes on the same runtime show the same screens and make
// the same sounds. Where the bytes differ, and where `played`, both are
// played too: the compiled one from the Run, then the prebuilt one from
// Start, their screens, tones and sounds compared.
async function sameAsPrebuilt(browser, url, program, played) {
  const page = await open(browser, url, program.name);
  try {
    const built = await run(page);
    if (!/^built/.test(built.state)) {
      check(false, `${program.name}: compiles unchanged in its page (${built.state}) ${await messages(page)}`);
      return;
    }
    const bytes = await againstPrebuilt(page);
    const same = bytes.built === bytes.prebuilt && bytes.at === bytes.built;
    check(same, `${program.name}: compiled in the page, ` + (same ? `byte for byte its prebuilt program (${bytes.built} bytes)`
      : `not its prebuilt program: ${bytes.built} bytes against ${bytes.prebuilt}, the first difference at byte ${bytes.at}`));
    if (same && !played) return;
    const lines = inputOf(program);
    const compiled = await play(page, lines, 1);
    // A program that still waits (its lines ran out) is stopped: Start is
    // off while a program runs.
    if (!/ended/.test(await lessonState(page))) {
      await press(page, "#stop");
      await waitState(page, "ended", 10000);
    }
    await press(page, "#start");
    const prebuilt = await play(page, lines, 2);
    const norm = normaliser(program);
    const a = prebuilt.screens.map(norm), b = compiled.screens.map(norm);
    const differs = a.findIndex((s, i) => s !== b[i]);
    const [heard, alike] = [JSON.stringify(prebuilt.sounds), JSON.stringify(compiled.sounds)];
    check(differs < 0 && a.length === b.length && heard === alike,
      `${program.name}: compiled in the page, the same ${a.length} screens and ${prebuilt.sounds.length} tones and sounds ` +
        `as prebuilt` +
        (differs >= 0 ? `; screen ${differs} differs:\n--- prebuilt\n${a[differs]}\n--- compiled\n${b[differs]}` : "") +
        (a.length !== b.length ? ` (${a.length} against ${b.length} screens; the last:\n${a.at(-1)}\n---\n${b.at(-1)})` : "") +
        (heard !== alike ? ` tones and sounds ${heard} against ${alike}` : ""));
  } finally {
    await page.close();
  }
}

async function linefind(browser, url) {
  const page = await editorPage(browser, url, "linefind");
  check(await edit(page, "linefind.cpp", "Максималният брой на въвежданите редове е 10!", "Пишете до 10 реда, Ёж №1!"),
    "linefind: its prompt is in the editor");
  const built = await run(page);
  check(/^built/.test(built.state), "linefind: the changed program builds: " + built.state);
  check(await waitText(page, "Пишете до 10 реда, Ёж №1!"), "linefind: the changed prompt, Cyrillic and all, in the terminal");
  check(await waitState(page, "waiting for a line"), "linefind: the changed program waits for its lines");
  await page.keyboard.type("абв");
  await page.keyboard.press("Enter");
  check(await waitState(page, "waiting for a line"), "linefind: a typed Cyrillic line is read");
  await page.close();
}

// The page of cmpsort that the cases of its edits share, as a learner edits
// one lesson again and again: opened by the first of them, and each case
// from the lesson's sources (Reset).
let cmpsortPage = null;
async function cmpsortAgain(browser, url) {
  if (!cmpsortPage) cmpsortPage = await open(browser, url, "cmpsort");
  else await press(cmpsortPage, "#reset");
  return cmpsortPage;
}

async function cmpsort(browser, url) {
  const page = await cmpsortAgain(browser, url);
  check(await edit(page, "bubble.cpp", "bool ascending(int a, int b) { return a > b; }",
    "bool ascending(int a, int b) { return a < b; }"), "cmpsort: the comparison is in the editor");
  check(/^built/.test((await run(page)).state), "cmpsort: the changed sort builds");
  check(await waitState(page, "waiting for a line"), "cmpsort: asks for the order");
  await page.keyboard.type("1");
  await page.keyboard.press("Enter");
  check(await waitText(page, "Data items in ascending order\n  89  68  45  37  12  10   8   6   4   2"),
    "cmpsort: 'ascending' now sorts from the largest down");
}

async function errors(browser, url) {
  const page = await cmpsortAgain(browser, url);
  // Line 15 of cmpsort.cpp gets a statement that does not compile.
  await edit(page, "cmpsort.cpp", "  int counter = 0;\n", "  int counter = 0;\n  int broken = ;\n");
  const built = await run(page);
  const text = await messages(page);
  check(/^not built/.test(built.state) && /cmpsort\.cpp:15:\d+: error: expected expression/.test(text),
    "a syntax error: not built, the compiler's message names cmpsort.cpp:15 " + JSON.stringify(text.slice(0, 200)));
  const marked = await page.evaluate(() => {
    const view = window.editor.view;
    return [...document.querySelectorAll(".cm-lintRange-error")].map((e) =>
      view.state.doc.lineAt(view.posAtDOM(e)).number);
  });
  check(marked.length === 1 && marked[0] === 15, "a syntax error is marked at its line in the editor: " + JSON.stringify(marked));
  await page.evaluate(() => window.editor.open("bubble.h"));
  await page.click("#compile-messages a.at");
  const at = await page.evaluate(() => {
    const view = window.editor.view;
    return [document.querySelector(".edit-tab[aria-selected=true]").textContent,
      view.state.doc.lineAt(view.state.selection.main.head).number];
  });
  check(JSON.stringify(at) === '["cmpsort.cpp",15]', "a click on the message goes to its file and line: " + JSON.stringify(at));
  check(await lessonState(page) === "not started", "a program that does not build is not started");

  // A function declared and called but defined nowhere: the linker says so.
  await edit(page, "cmpsort.cpp", "  int broken = ;\n", "");
  await edit(page, "cmpsort.cpp", "int main() {\n", "void NowhereDefined();\nint main() {\n  NowhereDefined();\n");
  const linked = await run(page);
  const linkText = await messages(page);
  check(/^not built/.test(linked.state) && /undefined symbol: NowhereDefined\(\)/.test(linkText),
    "a link error is shown as the linker writes it: " + JSON.stringify(linkText.slice(0, 200)));
}

async function stop(browser, url) {
  const page = await cmpsortAgain(browser, url);
  // The loop writes a dot now and then: its worker's output, which the
  // page drops once the program has ended, shows whether the worker runs.
  await edit(page, "cmpsort.cpp", "int main() {\n", "int main() {\n  for (volatile unsigned spin = 0;; spin = spin + 1) {\n" +
    "    if (spin % 1000000 == 0) std::cout << '.' << std::flush;\n  }\n");
  check(/^built/.test((await run(page)).state), "an endless loop builds");
  await new Promise((r) => setTimeout(r, 1000));
  const writes = () => page.evaluate(() => window.__workerWrites);
  const before = await writes();
  await new Promise((r) => setTimeout(r, 300));
  check((await lessonState(page)) === "running" && (await writes()) > before, "the endless loop runs, writing its dots");
  const started = Date.now();
  await press(page, "#stop");
  const stopped = await waitState(page, "ended by Ctrl\\+C", 2000);
  const ms = Date.now() - started;
  // What the worker posted before it ended may still come in at first.
  await new Promise((r) => setTimeout(r, 300));
  const after = await writes();
  await new Promise((r) => setTimeout(r, 1000));
  const later = await writes();
  check(stopped && !(await page.evaluate(() => window.editor.running())) && later === after,
    `Stop ends the endless loop and its worker (in ${ms} ms; the worker's writes ${after}, a second later ${later})`);
  await press(page, "#start");
  check(await waitState(page, "waiting for a line", 10000), "after Stop the prebuilt program starts again");
}

async function resetAndReload(browser, url) {
  const page = await open(browser, url, "linefind");
  const original = await page.evaluate(() => window.editor.files()["linefind.cpp"]);
  await edit(page, "linefind.cpp", "int main() {", "int main() {  // changed");
  await new Promise((r) => setTimeout(r, 600));
  await visit(page, null, { reload: true, ready: editorReady });
  const kept = await page.evaluate(() => window.editor.files()["linefind.cpp"]);
  check(kept.includes("int main() {  // changed"), "an edit is kept over a reload");
  await press(page, "#reset");
  check((await page.evaluate(() => window.editor.files()["linefind.cpp"])) === original, "Reset brings back the lesson");
  await visit(page, null, { reload: true, ready: editorReady });
  check((await page.evaluate(() => window.editor.files()["linefind.cpp"])) === original,
    "after Reset a reload shows the lesson too");
  await page.close();
}

// std::this_thread::sleep_for waits its time in the page, as at a
// terminal: the program measures it on its own steady clock.
async function sleeps(browser, url) {
  const page = await cmpsortAgain(browser, url);
  await edit(page, "cmpsort.cpp", "int main() {\n", "#include <chrono>\n#include <thread>\nint main() {\n" +
    "  auto before = std::chrono::steady_clock::now();\n" +
    "  std::this_thread::sleep_for(std::chrono::milliseconds(300));\n" +
    "  std::cout << \"slept \" << std::chrono::duration_cast<std::chrono::milliseconds>(" +
    "std::chrono::steady_clock::now() - before).count() << \" ms\\n\";\n");
  const built = await run(page);
  check(/^built/.test(built.state) && (await waitText(page, " ms")), "a sleep builds and runs: " + built.state);
  const slept = Number((/slept (\d+) ms/.exec(await screenText(page)) || [])[1]);
  check(slept >= 300 && slept < 600, `sleep_for(300 ms) waits 300 ms and not much more: ${slept} ms`);
  // A wait of a year still ends at once with Stop.
  await edit(page, "cmpsort.cpp", "std::chrono::milliseconds(300)", "std::chrono::hours(24 * 365)");
  check(/^built/.test((await run(page)).state) && (await waitState(page, "running")), "a sleep of a year builds and runs");
  await new Promise((r) => setTimeout(r, 500));
  const stopped = Date.now();
  await press(page, "#stop");
  check(await waitState(page, "ended by Ctrl\\+C", 2000) && !(await screenText(page)).includes("slept"),
    `Stop ends a sleep of a year (in ${Date.now() - stopped} ms)`);
}

// The program's folder in the page: the lesson's files are there, what a
// Run writes shows in a read-only tab (while the program still runs) with
// its download, and the next Run reads it, as does Start; a path out of the
// folder is refused.
async function folder(browser, url) {
  const page = await editorPage(browser, url, "stockitem");
  await edit(page, "stockitem.cpp", "int main() {\n", "#include <fstream>\n#include <iostream>\n#include <string>\n" +
    "#include <sys/stat.h>\nint main() {\n" +
    "  std::ifstream lesson(\"inventory.h\");\n  std::string first;\n  std::getline(lesson, first);\n" +
    "  std::cout << \"lesson: \" << first << \"\\n\";\n" +
    "  std::ifstream old(\"runs.txt\");\n  int runs = 0;\n" +
    "  for (std::string line; std::getline(old, line);) runs++;\n" +
    "  std::cout << \"runs before: \" << runs << \"\\n\";\n" +
    "  std::ofstream(\"runs.txt\", std::ios::app) << \"Пуск \" << runs + 1 << \"\\n\";\n" +
    "  mkdir(\"notes\", 0755);\n  std::ofstream(\"notes/last.txt\") << runs + 1 << \"\\n\";\n" +
    "  std::ofstream up(\"../outside.txt\");\n  std::ifstream system(\"/etc/hostname\");\n" +
    "  std::cout << \"outside: \" << (up ? \"open\" : \"refused\") << \", \" << (system ? \"open\" : \"refused\") << \"\\n\";\n");
  const built = await run(page);
  check(/^built/.test(built.state) && (await waitText(page, "Press any key")), "a program of files builds and runs: " + built.state);
  const first = await screenText(page);
  check(first.includes("lesson: // An inventory item: a name, a price") &&
    first.includes("runs before: 0") && first.includes("outside: refused, refused"),
  "its folder holds the lesson's files, and nothing outside it is reached: " + JSON.stringify(first.trim()));
  // The written tabs, the first one opened, and its download link.
  const tab = () => page.evaluate(() => {
    const tabs = [...document.querySelectorAll(".edit-tab.written")];
    if (tabs.length) tabs.find((t) => t.textContent === "runs.txt").click();
    const view = window.editor.view, link = document.getElementById("download");
    return { tabs: tabs.map((t) => t.textContent).sort(), text: view.state.doc.toString(), readOnly: view.state.readOnly,
      download: link.download, href: link.href.slice(0, 5), words: link.textContent, hidden: link.hidden };
  });
  const shown = await tab();
  check(JSON.stringify(shown.tabs) === '["notes/last.txt","runs.txt"]' && shown.text === "Пуск 1\n" && shown.readOnly &&
    shown.download === "runs.txt" && shown.href === "blob:" && shown.words === "Download runs.txt" && !shown.hidden,
  "while it runs, the files it wrote are read-only tabs, Cyrillic shown, with a download: " + JSON.stringify(shown));
  const downloaded = await page.evaluate(async () =>
    Array.from(new Uint8Array(await (await fetch(document.getElementById("download").href)).arrayBuffer())));
  check(downloaded.length === 7 && downloaded[0] === 0xcf,
    "the download is the file's bytes, Windows-1251 as the program wrote them: " + JSON.stringify(downloaded));
  await page.keyboard.press("x");
  await waitState(page, "ended");
  const again = await run(page);
  check(/^built/.test(again.state) && (await waitText(page, "runs before: 1")),
    "the next Run reads what the first one wrote: " + JSON.stringify((await screenText(page)).trim()));
  const after = await tab();
  check(after.text === "Пуск 1\nПуск 2\n", "its tab follows the file: " + JSON.stringify(after));
  await page.keyboard.press("x");
  await waitState(page, "ended");
  await press(page, "#start");
  const started = await waitText(page, "Press any key"), kept = await tab();
  check(started && JSON.stringify(kept.tabs) === '["notes/last.txt","runs.txt"]' && kept.text === "Пуск 1\nПуск 2\n",
    "after Start of the prebuilt program the written files are kept: " + JSON.stringify([started, kept]));
  await page.close();

  // On the Bulgarian page, the written file's tab and its download in Bulgarian.
  const bg = await editorPage(browser, url, "stockitem/index.bg.html?");
  await edit(bg, "stockitem.cpp", "int main() {\n", "#include <fstream>\nint main() {\n  std::ofstream(\"a.txt\") << \"x\";\n");
  const builtBg = await run(bg);
  const said = /^built/.test(builtBg.state) && (await waitText(bg, "Press any key")) && await bg.evaluate(() => {
    const tab = document.querySelector(".edit-tab.written");
    tab.click();
    return [tab.textContent, tab.title, document.getElementById("download").textContent];
  });
  check(JSON.stringify(said) === '["a.txt","записан от програмата, само за четене","Изтегляне на a.txt"]',
    "on the Bulgarian page the written file's tab and download say so in Bulgarian: " + JSON.stringify(said));
  await bg.close();
}

// The lessons' precompiled header: a second Run's compile reads it (what it
// declares is there before the lesson's first line, which fails to compile
// without it), and a header outside it is read as it stands.
async function precompiled(browser, url) {
  const page = await cmpsortAgain(browser, url);
  check(/^built/.test((await run(page)).state), "cmpsort builds unchanged");
  await edit(page, "cmpsort.cpp", "#include <iomanip>\n", "constexpr DWORD early = STD_OUTPUT_HANDLE;\n#include <iomanip>\n");
  const second = await run(page);
  check(/^built/.test(second.state),
    "a second Run reads the precompiled header: what it declares is there before the first line " +
      JSON.stringify((await messages(page)).slice(0, 200)));
  await edit(page, "cmpsort.cpp", "int main() {\n", "#include <algorithm>\n#include <map>\nint main() {\n" +
    "  std::map<int, int> seen;\n  seen[3] = 4;\n  int v[] = {3, 1, 2};\n  std::sort(v, v + 3);\n" +
    "  std::cout << \"map \" << seen[3] << \" sorted \" << v[0] << v[1] << v[2] << \"\\n\";\n");
  const third = await run(page);
  check(/^built/.test(third.state) && (await waitText(page, "map 4 sorted 123")),
    "a lesson that includes <map> and <algorithm> builds and runs: " + third.state);
}

// What the compiler's folders send over the wire for one load: each file as
// the first of `suffixes` that it has a copy for, or as it stands. The
// compiler's module itself is loaded by the browser, not counted.
function compilerBytes(suffixes) {
  const assets = path.join(site, "assets");
  let total = 0;
  for (const folder of fs.readdirSync(assets).filter((f) => /^(compiler|library)-/.test(f)))
    for (const file of walk(path.join(assets, folder))) {
      if (/\.(gz|br)$/.test(file) || file.endsWith("bundle.js")) continue;
      const copy = suffixes.map((s) => file + s).find((f) => fs.existsSync(f)) || file;
      total += fs.statSync(copy).size;
    }
  return total;
}
function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}

// A host that sends the files as they stand (no compression, no headers of
// its own): the service worker isolates the page, the worker fetches the
// compiler's .gz copies and unpacks them, and the edited program runs.
async function plainHost() {
  const { browser, url, close } = await browse(site, engine, ["--plain"]);
  try {
    // The first visit, before the service worker loads the page again: the
    // state line says it is getting ready (kept over the reload).
    const first = await openPage(browser, url + "cmpsort/", {
      before: () => document.addEventListener("DOMContentLoaded", () => {
        if (!self.crossOriginIsolated && !sessionStorage.getItem("first"))
          sessionStorage.setItem("first", document.getElementById("status").textContent);
      }),
      ready: () => self.crossOriginIsolated && document.readyState === "complete", timeout: 60000,
    });
    const before = await first.evaluate(() => sessionStorage.getItem("first"));
    check(before === "getting ready", "from a plain host, before its reload the first visit's page says: " + before);
    await first.close();
    const page = await open(browser, url, "cmpsort");
    check(await page.evaluate(() => window.crossOriginIsolated), "from a plain host the page is cross-origin isolated");
    const built = await run(page);
    const loaded = await page.evaluate(() => window.editor.loaded);
    const expected = compilerBytes([".gz"]);
    check(/^built/.test(built.state) && loaded.total === expected && loaded.done === loaded.total,
      `from a plain host the compiler comes as its .gz copies (${loaded.done} of ${loaded.total} bytes, ` +
        `${expected} expected): ${built.state}`);
    check(await waitState(page, "waiting for a line"), "from a plain host the built program runs");
  } finally {
    await close();
  }
}

const waitKept = (page, count) => waitFor(page, async (n) => {
  const kept = await caches.open("lessons-compiler");
  return (await kept.keys()).length >= n;
}, count);
const compilerFiles = () => fs.readdirSync(path.join(site, "assets")).filter((f) => /^(compiler|library)-/.test(f))
  .flatMap((f) => walk(path.join(site, "assets", f))).filter((f) => !/\.(gz|br)$/.test(f)).length;

// After a first visit with one Run, the network gone (the server ended and
// the browser offline): another page opens, Start runs and an edit is built
// and runs; the index opens too.
async function offline() {
  const { browser, url, close, server } = await browse(site, engine);
  try {
    let page = await open(browser, url, "cmpsort");
    check(/^built/.test((await run(page)).state), "a first visit builds cmpsort");
    check(await waitKept(page, compilerFiles()), "the compiler is kept after the first Run");
    await page.close();
    const ended = new Promise((resolve) => server.once("exit", resolve));
    server.kill();
    await ended;
    // The browser offline as well where its driver can say so (Chromium's).
    page = await openPage(browser, url, { shared: true, prepare: (p) => engine === "chromium" && p.setOfflineMode(true) });
    check(/lessons/i.test(await page.title()), "offline the index opens: " + (await page.title()));
    const ready = await visit(page, url + "linefind/", { ready: editorReady, timeout: 20000 }).then(() => true, () => false);
    check(ready, "offline a page not visited before opens with its editor");
    if (!ready) return;
    await press(page, "#start");
    check(await waitState(page, "waiting for a line", 10000), "offline Start runs the lesson");
    await edit(page, "linefind.cpp", "Максималният брой на въвежданите редове е 10!", "Без мрежа!");
    const built = await run(page);
    check(/^built/.test(built.state) && (await waitText(page, "Без мрежа!")), "offline an edit is built and runs: " + built.state);
  } finally {
    await close();
  }
}

// A page that kept one build's compiler and library, then the site built
// again with a changed console library (one function more): a page opened
// after it takes the new library, and the old library is no longer kept.
async function rebuilt() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "lessons-rebuilt-"));
  const served = path.join(work, "site");
  fs.symlinkSync(site, served);
  const { browser, url, close } = await browse(served, engine);
  try {
    const mark = "int console_build_mark();\nint main() {\n  std::cout << \"mark \" << console_build_mark() << \"\\n\";\n";
    let page = await open(browser, url, "cmpsort");
    await edit(page, "cmpsort.cpp", "int main() {\n", mark);
    const before = await run(page);
    check(/^not built/.test(before.state) && /undefined symbol: console_build_mark/.test(await messages(page)),
      "the first build's library has no console_build_mark: " + before.state);
    check(await waitKept(page, compilerFiles()), "the first build's compiler and library are kept");

    // The new build: the site copied, its console library with one object
    // more, the compiler's files and the service worker made again.
    const next = path.join(work, "next");
    fs.cpSync(site, next, { recursive: true });
    const layer = path.join(work, "layer");
    fs.cpSync(path.join(top, "build-web", "wasi-console"), layer, { recursive: true });
    const clang = await loadCompiler(path.join(top, "build-web", "compiler"));
    const quiet = { stdout: null, stderr: null, fetchProgress: () => {} };
    const object = await clang.runClang(["clang++", ...lessonOptions, "mark.cpp", "-o", "mark.o"],
      { "mark.cpp": "int console_build_mark() { return 2; }\n" }, quiet);
    const library = path.join(layer, consoleLibrary);
    const members = Object.fromEntries(Object.entries(
      await clang.runLLVM(["ar", "x", "old.a"], { "old.a": fs.readFileSync(library) }, quiet))
      .filter(([name]) => name.endsWith(".o")));
    members["mark.o"] = object["mark.o"];
    const archived = await clang.runLLVM(["ar", "rcs", consoleLibrary, ...Object.keys(members)], members, quiet);
    fs.writeFileSync(library, archived[consoleLibrary]);
    // The programs are those of the site's own build (its manifest).
    execFileSync(process.execPath, [path.join(top, "web/compile/make_editor.mjs"), top, next, layer, path.dirname(site)],
      { stdio: "ignore" });
    execFileSync(process.execPath, [path.join(top, "web/finish_site.mjs"), next, path.join(top, "build-web/compressed")],
      { stdio: "ignore" });
    const version = (dir) => JSON.parse(fs.readFileSync(path.join(dir, "sw.js"), "utf8").match(/^const BUILD = (.*);$/m)[1]);
    const [old, now] = [version(site), version(next)];
    fs.symlinkSync(next, served + ".new");
    fs.renameSync(served + ".new", served);

    // A page opened now finds the new build's service worker, which takes
    // over; the page after it is the new build's.
    const look = await openPage(browser, url + "cmpsort/", { shared: true });
    check(await waitFor(look, ([v, o]) => caches.keys().then((k) => k.includes("lessons-pages-" + v) &&
      !k.includes("lessons-pages-" + o)), [now.version, old.version], 60000),
    "the new build's service worker takes over with its pages, the old build's dropped");
    await look.close();
    await page.close();
    page = await openKept(browser, url, "cmpsort");
    const after = await run(page);
    check(/^built/.test(after.state) && (await waitText(page, "mark 2")),
      "a page after the new build links the new library: " + after.state + " " + (await messages(page)).slice(0, 200));
    const kept = await page.evaluate(async () =>
      (await (await caches.open("lessons-compiler")).keys()).map((r) => r.url));
    const stale = kept.filter((u) => !now.folders.some((f) => u.includes(f)));
    check(kept.length > 0 && stale.length === 0, "the old build's library is no longer kept: " + JSON.stringify(stale));
  } finally {
    await close();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

// A lesson page with its editor ready, the edits an earlier visit kept
// left as they are.
const openKept = (browser, url, name) => openPage(browser, url + name + "/",
  { shared: true, viewport: { width: 1100, height: 1000 }, ready: editorReady, timeout: 20000 });

// A browser without Promise Integration (the names deleted before the
// page's scripts run): Start and Run work as anywhere.
async function withoutPromiseIntegration(browser, url) {
  const page = await editorPage(browser, url, "cmpsort", () => {
    delete WebAssembly.Suspending;
    delete WebAssembly.promising;
  });
  check(await page.evaluate(() => !("Suspending" in WebAssembly) && !("promising" in WebAssembly)),
    "without Promise Integration: the page has neither name");
  await press(page, "#start");
  check(await waitState(page, "waiting for a line", 10000), "without Promise Integration Start runs the prebuilt program");
  await page.keyboard.type("1");
  await page.keyboard.press("Enter");
  check(await waitText(page, "Data items in ascending order\n   2   4   6   8  10  12  37  45  68  89"),
    "without Promise Integration the prebuilt program reads and answers");
  await edit(page, "cmpsort.cpp", "int main() {\n", "int main() {\n  std::cout << \"edited\\n\";\n");
  const built = await run(page);
  check(/^built/.test(built.state) && (await waitState(page, "waiting for a line", 10000)) &&
    (await waitText(page, "edited")), "without Promise Integration Run builds and runs the edited program: " + built.state);
  await page.close();
}

// Where no program can run, the terminal says why in one sentence and
// Start and Run are off: a browser without WebAssembly, a page opened as
// a file (never cross-origin isolated).
async function cannotRun(browser, url) {
  const said = async (page, pattern, what) => {
    const text = await screenText(page);
    const off = await page.evaluate(() => [document.getElementById("start").disabled, window.lesson.state]);
    check(pattern.test(text) && off[0] && off[1] === "cannot run",
      `${what}: the terminal says so and Start is off (${JSON.stringify(off)}) ` + JSON.stringify(text.trim()));
  };
  const page = await editorPage(browser, url, "cmpsort", () => {
    delete window.WebAssembly;
  });
  await said(page, /no WebAssembly/, "without WebAssembly");
  check(await page.evaluate(() => document.getElementById("run").disabled && /no WebAssembly/.test(window.editor.state)),
    "without WebAssembly Run is off and says why");
  await page.close();
  // Opened as a file: where the browser runs the page's modules from files
  // (Firefox), the terminal says so; where it runs none (Chromium), the
  // terminal's box does (register.js and style.css).
  const file = await openPage(browser, "file://" + path.join(site, "cmpsort", "index.html"),
    { ready: () => (window.lesson && window.lesson.state) || document.documentElement.classList.contains("as-file"), timeout: 20000 });
  await new Promise((resolve) => setTimeout(resolve, 1000)); // the modules, where they run
  if (await file.evaluate(() => !!window.lesson)) await said(file, /Opened as a file, the page cannot run/, "a page opened as a file");
  else {
    const box = await file.$eval(".screen", (s) => getComputedStyle(s, "::before").content);
    check(/Opened as a file, the page cannot run/.test(box), "a page opened as a file, its modules not run: the terminal's box says so " + box);
    const state = await file.evaluate(() => [document.getElementById("status").textContent,
      ...["start", "restart", "stop"].map((id) => document.getElementById(id).disabled)]);
    check(JSON.stringify(state) === JSON.stringify(["cannot run", true, true, true]),
      "a page opened as a file, its modules not run: the state line says it cannot run, its buttons off " + JSON.stringify(state));
  }
  await file.close();
}

// The first Run of an unchanged markbook (the compiler loaded in a fresh
// browser) and a Run after a one-line change.
async function timing(browser, url) {
  const page = await open(browser, url, "markbook");
  const first = await run(page, 300000);
  const firstTimes = await page.evaluate(() => window.editor.times);
  const loaded = await page.evaluate(() => window.editor.loaded);
  const expected = compilerBytes([".br", ".gz"]);
  check(loaded.total === expected && loaded.done === loaded.total,
    `the first Run's progress counts the compressed bytes over the wire: ${loaded.done} of ${loaded.total}, ${expected} expected`);
  await edit(page, "markbook.cpp", "int main() {\n", "int main() {\n  int unused = 0;\n");
  const second = await run(page);
  const secondTimes = await page.evaluate(() => window.editor.times);
  console.log(`compile: markbook's first Run ${(first.ms / 1000).toFixed(1)} s (compiler loaded), ` +
    `a Run after a one-line change ${(second.ms / 1000).toFixed(1)} s; in ms: ` +
    `${JSON.stringify(firstTimes)}, ${JSON.stringify(secondTimes)}`);
  check(/^built/.test(first.state) && /^built/.test(second.state), "markbook builds at the first Run and after a change");
  await page.close();
}

const only = args.slice(1);
// The programs compiled unchanged in an engine other than Chromium: the one
// played, the lesson of the most sources, one with Cyrillic text in colour
// and one of a single source.
const sampled = ["fifolifo", "orderlab", "bitladder", "markmean"];
const { browser, url, close } = await browse(site, engine);
try {
  // The cases of cmpsort's page (errors, precompiled, cmpsort, stop, sleeps)
  // one after another, the one that needs its program not yet started first.
  const cases = { timing, errors, precompiled, cmpsort, stop, sleeps, linefind, resetAndReload, folder,
    withoutPromiseIntegration, cannotRun, plainHost, offline, rebuilt };
  const took = [];
  for (const [name, f] of Object.entries(cases))
    if (!only.length || only.includes(name)) {
      const started = Date.now();
      await f(browser, url);
      took.push(`${name} ${((Date.now() - started) / 1000).toFixed(1)}`);
    }
  if (cmpsortPage) await cmpsortPage.close();
  if (took.length) console.log(`compile: each case's time (s): ${took.join(", ")}`);
  const named = only.filter((o) => o.startsWith("program:")).map((o) => o.slice(8));
  if (!only.length || only.includes("all") || named.length) {
    const list = programs().filter((p) => named.length ? named.includes(p.name)
      : engine === "chromium" || only.includes("all") || sampled.includes(p.name));
    // The one played: short, in colour, with a title and a sound (or,
    // where it is not among them, the first).
    const played = list.find((p) => p.name === "fifolifo") || list[0];
    // Three pages at a time, the longest first. (More at once, on two
    // cores, left Chromium's pages behind the others without an answer for
    // minutes.)
    const started = Date.now();
    await longestFirst(list, 3, (p) => sameAsPrebuilt(browser, url, p, p === played).catch((e) =>
      check(false, `${p.name}: its page broke: ${e.stack || e}`)),
      { file: path.join(top, "build-web", `compile_times.${engine}.json`), key: (p) => p.name, waits: (p) => p === played });
    console.log(`compile: ${list.length} programs compiled unchanged in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
} catch (e) {
  check(false, "the test itself broke: " + (e.stack || e));
} finally {
  await close();
}
console.log(closing());
process.exit(failures.length ? 1 : 0);
