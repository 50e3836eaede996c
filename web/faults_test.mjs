// node web/faults_test.mjs SITE BUILD [--browser NAME] [CASE...]
// A learner's mistakes, in the page against the terminal: each case of
// testing/faults/cases.json (a lesson edited to break, or not) runs natively
// (BUILD/faults/fault_NAME in a pseudo-terminal, through BUILD/tests/
// pty_screens, once for every engine: its screens are kept in
// BUILD/faults/screens/) and is edited in its lesson's page and Run there,
// as a learner would, with the same keys: the cases of one lesson one after
// another in one page, each from the lesson's own sources (Reset). The page's screen must be the
// terminal's, then the page's report: why the program was stopped, and
// what a terminal would have said for the signal that stopped the native
// program (the shell's own words for it), on the terminal's last line and
// in the state line. A program that the terminal does not stop is not
// reported. A program that ends holding blocks that new gave it (a case's
// leaks) gets the page's note of them after its last line, and any other
// gets none. Besides: the reports of a null pointer and of a heap mistake,
// and the note, on a Bulgarian page, and the page usable after a fault (Run
// again, Reset, Start). A case whose edit does not apply to the site's
// lesson is skipped, with a line saying why. Says each lesson's time, and
// closes with "faults (ENGINE): N passed, M failed".
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import kit from "./browser.js";
import programsModule from "./programs.js";

const { top, editorPage, edit, run, press, playKeys, tally, terminalRun } = kit;
const { engine, rest } = kit.engineArgs(process.argv.slice(2));
const [site, build] = rest.slice(0, 2).map((p) => path.resolve(p));
const only = rest.slice(2);
// The native build's lessons (its manifest: ONLY_APPS and EXTRA_LESSONS).
const { lessons, absence } = programsModule;
const declared = lessons(build);
const named = JSON.parse(fs.readFileSync(path.join(top, "testing/faults/cases.json"), "utf8")).cases
  .filter((c) => only.length === 0 || only.includes(c.name));
if (named.length === 0) {
  console.error("no case of testing/faults/cases.json is named " + only.join(", "));
  process.exit(2);
}

// Why case `c` cannot run, or null: its edits are made to the site's text of
// the lesson (what the page's editor opens), and each must find its text
// there exactly once, as the native build's must in the committed lesson,
// and give the native case's sources. A lesson changed since, or a native
// build that skipped the case, leaves it out, said as a line
// "skipped: faults (ENGINE): NAME: why" (which the test command counts).
function skipReason(c) {
  const away = absence(declared, c.program);
  if (away) return `the native build has no program ${c.program}: ${away}`;
  const native = path.join(build, "faults", "fault_" + c.name);
  if (!fs.existsSync(native)) return `the native build has no ${path.relative(build, native)} (its configure says why)`;
  const served = path.join(site, c.program, "edit.json");
  if (!fs.existsSync(served)) return `the site has no lesson ${c.program}`;
  const texts = Object.fromEntries(JSON.parse(fs.readFileSync(served, "utf8")).files.map((f) => [f.name, f.text]));
  for (const e of c.edits) {
    if (texts[e.file] === undefined) return `the site's ${c.program} has no file ${e.file}`;
    const at = texts[e.file].indexOf(e.from);
    if (at < 0 || texts[e.file].indexOf(e.from, at + 1) >= 0)
      return `the site's ${e.file} holds the text to edit ${at < 0 ? "nowhere" : "more than once"} (${JSON.stringify(e.from)})`;
    texts[e.file] = texts[e.file].replace(e.from, () => e.to);
  }
  // The native case was built from the committed lesson: a site built from
  // a lesson changed since would be compared with another program.
  const copy = path.join(build, "testing/faults", c.name);
  for (const [file, text] of Object.entries(texts)) {
    const built = path.join(copy, file);
    if (fs.existsSync(built) && fs.readFileSync(built, "utf8") !== text)
      return `the site's ${file} is not the lesson that the native case was built from (${path.relative(build, built)})`;
  }
  return null;
}
const cases = named.filter((c) => {
  const why = skipReason(c);
  if (why) console.log(`skipped: faults (${engine}): ${c.name}: ${why}`);
  return !why;
});
const t = tally(`faults (${engine})`);
const { check } = t;

// What the shell says when a program it started is ended by `signal`.
function shellWords(signal) {
  const said = spawnSync("bash", ["-c", `sh -c 'kill -${signal} $$'; true`],
    { encoding: "utf8", env: { ...process.env, LC_ALL: "C" } }).stderr;
  const m = /^bash: line \d+: +\d+ (.*?) *sh -c/m.exec(said);
  if (!m) throw new Error("bash gave no words for signal " + signal + ": " + said);
  return m[1].replace(/ \(core dumped\)$/, "");
}

// The case's lines, each with its Enter, and its keys.
const typed = (c) => ({ lines: c.lines.map((l) => l + "\r"), keys: c.keys });
// Run once for every engine: what the terminal shows is the same for each
// (kept in BUILD/faults/screens/, by what it depends on).
const native = (c) => terminalRun(build, { dir: declared.byName[c.program].dir,
  program: path.join(build, "faults", "fault_" + c.name), ...typed(c) }, path.join(build, "faults", "screens", c.name + ".json"));

const state = (page) => page.evaluate(() => window.lesson.state);
const screenText = async (page) => (await kit.screenText(page)).split("\n").map((r) => r.trimEnd()).join("\n").trimEnd();

// Types the case's lines at the program's line prompts and its keys at its
// key waits (Ctrl+D, then Enter, once they run out), as pty_screens does,
// until the program ends.
const play = async (page, c) => (await playKeys(page, typed(c), { waits: 50, timeout: 60000 })).state;

// The case's edits made in the editor of `page` (a page of its lesson),
// from the lesson's own sources (Reset, as a learner would after another
// edit), and Run.
async function editAndRun(page, c) {
  await press(page, "#reset");
  for (const e of c.edits)
    if (!(await edit(page, e.file, e.from, e.to))) throw new Error(`${e.file} in the editor does not hold ${JSON.stringify(e.from)}`);
  const built = await run(page);
  if (!/^built/.test(built.state)) throw new Error("not built: " + built.state);
}

// The screen up to where the C++ library's own message begins, in the
// words of the terminal's library or the page's; null where it is missing.
// glibc begins some of its messages at the start of a line with the
// program's name (a failed assert's with its file, line and function
// too): the message begins there.
function beforeLibrary(text, c, where) {
  if (!c.library) return text;
  let at = text.indexOf(c.library[where]);
  if (at < 0) return null;
  const line = text.lastIndexOf("\n", at) + 1;
  if (where === "terminal" && text.startsWith(`fault_${c.name}: `, line)) at = line;
  return text.slice(0, at).trimEnd();
}

// The page's own last line on the screen `shown` (a report or a note, in
// brackets; it may wrap), and the screen before it.
function lastReport(shown) {
  const rows = shown.split("\n");
  const last = rows.findLastIndex((r) => r.startsWith("["));
  return {
    last, note: last < 0 ? "" : rows.slice(last).join(""),
    before: rows.slice(0, last < 0 ? rows.length : last).join("\n").replace(/\s+$/, ""),
  };
}

// Whether the page's line `note` holds `words`: a line that wraps loses the
// blank at its end, so blanks are not compared.
const says = (note, words) => note.replace(/\s+/g, "").includes(words.replace(/\s+/g, ""));

async function compare(page, c, terminal) {
  const what = `${c.name} (${c.what})`;
  await editAndRun(page, c);
  const ended = await play(page, c);
  const shown = await screenText(page);
  const report = await page.evaluate(() => ({
    fault: window.lesson.fault || null, leaks: window.lesson.leaks || null,
    status: document.getElementById("status").textContent,
  }));
  const native = terminal.screens.at(-1).rows.join("\n").replace(/\s+$/, "");
  if (terminal.signal === 0) {
    check(ended === `ended (${terminal.status})`, `${what}: not stopped, as at the terminal: ${ended}`);
    if (c.leaks) {
      // The note is the terminal's last line (it may wrap), after the
      // program's own screen.
      const { note, before } = lastReport(shown);
      check(JSON.stringify(report.leaks) === JSON.stringify(c.leaks) &&
        says(note, `[The program ended without deleting ${c.leaks.blocks} `) &&
        says(note, `(${c.leaks.bytes} bytes)`) && says(note, "memory leaked"),
      `${what}: the note says what was never released: ${note} ${JSON.stringify(report.leaks)}`);
      check(before === native && !report.fault, `${what}: the terminal's screen before the note, and no report` +
        (before === native ? "" : `\n--- terminal\n${native}\n--- page\n${before}`));
      return;
    }
    check(shown === native && !report.fault && !report.leaks, `${what}: the terminal's screen, no report and no note` +
      (shown === native ? "" : `\n--- terminal\n${native}\n--- page\n${shown}`));
    return;
  }
  const words = shellWords(terminal.signal);
  check(ended === "ended by " + words, `${what}: ended as the terminal's "${words}": ${ended}`);
  // The report is the terminal's last line (it may wrap), after the
  // program's own screen.
  const { note: reported, before, last } = lastReport(shown);
  check(last >= 0 && reported.includes(words) && report.fault && report.fault.cause === c.cause,
    `${what}: the last line says why (${c.cause}) and what a terminal says: ${reported} ${JSON.stringify(report.fault)}`);
  check(report.status.includes(words), `${what}: the state line says so too: ${report.status}`);
  const a = beforeLibrary(native, c, "terminal"), b = beforeLibrary(before, c, "page");
  check(a !== null && a === b, `${what}: the terminal's screen before the report` +
    (c.library ? ", up to the C++ library's message" : "") +
    (a !== null && a === b ? "" : `\n--- terminal\n${native}\n--- page\n${before}`));
}

// On the lesson's Bulgarian page the report is in Bulgarian, the
// terminal's words as the terminal says them.
async function bulgarian(page, c, terminal) {
  await editAndRun(page, c);
  const ended = await play(page, c);
  const words = shellWords(terminal.signal);
  const rows = (await screenText(page)).split("\n");
  const reported = rows.slice(rows.findLastIndex((r) => r.startsWith("["))).join("");
  const status = await page.evaluate(() => document.getElementById("status").textContent);
  check(ended === "ended by " + words && /^\[Програмата беше спряна: .*Терминалът би казал: /.test(reported) &&
    reported.includes(words) && /^спряна: /.test(status),
  `${c.name}: on the Bulgarian page, in Bulgarian: ${reported} / ${status}`);
}

// On the lesson's Bulgarian page the note of what was never released is in
// Bulgarian.
async function bulgarianNote(page, c) {
  await editAndRun(page, c);
  const ended = await play(page, c);
  const { note } = lastReport(await screenText(page));
  const leaks = await page.evaluate(() => window.lesson.leaks);
  check(ended === "ended (0)" && JSON.stringify(leaks) === JSON.stringify(c.leaks) &&
    says(note, `[Програмата завърши, без да освободи ${c.leaks.blocks} `) &&
    says(note, `(${c.leaks.bytes} байта)`) && says(note, "изтичане на памет"),
  `${c.name}: on the Bulgarian page, the note in Bulgarian: ${note}`);
}

// After a fault the page goes on: Run again stops at the same fault,
// Reset gives the lesson back, and Start runs it to its first prompt.
async function usableAfter(page, c) {
  await editAndRun(page, c);
  const first = await play(page, c);
  const again = await run(page);
  check(/^built/.test(again.state) && (await play(page, c)) === first, `${c.name}: Run again stops the same way: ${first}`);
  await press(page, "#reset");
  const reset = await page.evaluate((e) => window.editor.files()[e.file].includes(e.from), c.edits[0]);
  check(reset, `${c.name}: Reset gives the lesson's sources back`);
  await press(page, "#start");
  await page.waitForFunction(() => /^waiting|^ended/.test(window.lesson.state), { timeout: 30000, polling: 20 });
  check(await state(page) === "waiting for a line" && !(await page.evaluate(() => window.lesson.fault)),
    `${c.name}: Start runs the lesson to its first prompt: ${await state(page)}`);
}

// The work on each lesson, in one page of it, as a learner works: each of
// its cases in turn (in the order of testing/faults/cases.json) edited from
// the lesson's sources, Run and compared; then, where it is among them, the
// page's use after a fault; then the checks of its Bulgarian page, in one
// page too. A page that failed on its way is closed (the next step opens
// another), and so is one whose program wrote files (a later Run would find
// them in its folder, which the native program's never holds).
function lessonsWork() {
  const work = new Map();
  const of = (c) => {
    if (!work.has(c.program)) work.set(c.program, { program: c.program, cases: [], again: [], bulgarian: [] });
    return work.get(c.program);
  };
  cases.forEach((c, i) => of(c).cases.push(i));
  const first = (test) => cases.findIndex(test);
  const divide = first((c) => c.cause === "divide");
  if (divide >= 0) of(cases[divide]).again.push(divide);
  // The reports of a null pointer and of a heap mistake, and the note, in Bulgarian.
  for (const [i, note] of [[first((c) => c.cause === "null read"), false], [first((c) => c.cause === "heap"), false],
    [first((c) => c.leaks), true]])
    if (i >= 0) of(cases[i]).bulgarian.push({ i, note });
  const size = (w) => w.cases.length + w.again.length + w.bulgarian.length;
  return [...work.values()].sort((a, b) => size(b) - size(a));
}

t.main(async () => {
  if (cases.length === 0) return;
  // The native runs all at once, beside the browser's start; each case
  // waits for its own.
  const terminals = cases.map((c) => {
    const ran = native(c);
    ran.catch(() => {});
    return ran;
  });
  const { browser, url, close } = await kit.launch(site, engine);
  const times = [];
  try {
    // The pages share one browser context, as one learner's pages do: its
    // storage too, where a lesson's edits are kept. So two pages of one
    // lesson are never open at once (one would open with the other's
    // edits), and the first page opens alone: it is the site's first
    // visit, which the site's service worker takes over, and a page opened
    // while the worker was taking over the site stayed without it.
    const work = lessonsWork();
    const firstPage = await editorPage(browser, url, work[0].program).catch(() => null);
    const lesson = async (w, opened = null) => {
      const started = Date.now();
      let page = opened, address = w.program;
      const drop = async () => {
        if (page) await page.close();
        page = null;
      };
      // `f(page)`, what `what` names, on the lesson's page; a step that the
      // browser lost before it counted a check runs again.
      const step = async (what, f) => {
        const counted = t.passed + t.failures.length;
        await kit.againIfLost(engine, what, async () => {
          try {
            if (!page) page = await editorPage(browser, url, address);
            await f(page);
          } catch (e) {
            await drop();
            throw e;
          }
        }, () => t.passed + t.failures.length === counted).catch((e) => check(false, `${what}: ${e.message}`));
        if (page && (await page.evaluate(() => document.querySelectorAll(".edit-tab.written").length > 0).catch(() => true)))
          await drop();
      };
      for (const i of w.cases) await step(cases[i].name, async (page) => compare(page, cases[i], await terminals[i]));
      for (const i of w.again) await step(`${cases[i].name} again`, (page) => usableAfter(page, cases[i]));
      await drop();
      address = w.program + "/index.bg.html?";
      for (const { i, note } of w.bulgarian)
        await step(`${cases[i].name} in Bulgarian`, async (page) => (note ? bulgarianNote(page, cases[i])
          : bulgarian(page, cases[i], await terminals[i])));
      await drop();
      times.push(`${w.program} ${((Date.now() - started) / 1000).toFixed(1)}`);
    };
    let next = 1;
    const lane = async () => {
      while (next < work.length) await lesson(work[next++]);
    };
    await Promise.all([lesson(work[0], firstPage).then(lane), lane(), lane()]);
  } finally {
    await close();
  }
  console.log(`each lesson's time (s): ${times.join(", ")}`);
});
