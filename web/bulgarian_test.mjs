// node web/bulgarian_test.mjs SITE [--browser chromium|firefox|webkit]
// The Bulgarian lesson pages say everything of their own in Bulgarian. A
// learner's session on the Bulgarian page of markmean: the page as it
// opens, a Run of a source with a mistake in it (the compiler's messages,
// the editor's diagnostics, its search panel and a folded block), a Run
// that ends holding memory that new gave it, and a Run stopped by a fault;
// a program that writes a file, in its tab; then the Bulgarian index and
// every other Bulgarian page as it opens. At each step every text of
// the page and every title, label, placeholder and picture's text is read,
// and none may hold an English word of the page's own. Allowed: what the
// program prints and the names in its sources (their words outside
// comments), the compiler's messages, code and key names, file and program
// names, the link to the English page, and the words of a terminal's shell
// that the page quotes after "Терминалът би казал:". Closes with
// "bulgarian (ENGINE): N passed, M failed".
import fs from "node:fs";
import path from "node:path";
import kit from "./browser.js";
import programsModule from "./programs.js";

const { top, launch, engineArgs, editorPage, openPage, visit, edit, run, press, playKeys, screenText, tally } = kit;
const { engine, rest } = engineArgs(process.argv.slice(2));
const site = path.resolve(rest[0] || "build-web/site");
const cases = JSON.parse(fs.readFileSync(path.join(top, "testing/faults/cases.json"), "utf8")).cases;
// The site's lessons (the manifest of the build it was made in).
const programs = programsModule.siteLessons(site).programs.map((p) => p.name);

const { check, main } = tally(`bulgarian (${engine})`);

// Names a page may show as they are, in any language.
const NAMES = new Set(["Enter", "Tab", "Ctrl", "Alt", "Shift", "MB", "WebAssembly", "Windows", "Firefox", "Chrome",
  "Edge", "Safari", "SharedArrayBuffer", "Cross-Origin-Opener-Policy", "Cross-Origin-Embedder-Policy",
  "same-origin", "require-corp", "http", "new", "delete", "C++"]);
// What a terminal's shell says of a program a signal stopped (the page
// quotes it).
const SHELL = new Set(["Segmentation", "fault", "Floating", "point", "exception", "Aborted", "Illegal", "instruction",
  "core", "dumped"]);

// The words a program's own sources allow: its names and what it prints,
// from its text without its comments.
function sourceWords(name) {
  const files = JSON.parse(fs.readFileSync(path.join(site, name, "edit.json"), "utf8")).files;
  const words = new Set();
  for (const f of files)
    for (const w of f.text.replace(/\/\*[\s\S]*?\*\//g, " ").replace(/\/\/[^\n]*/g, " ").match(/[A-Za-z_]\w*/g) || [])
      words.add(w);
  return words;
}

// The English words of `text`: Latin words of two letters or more that are
// no file name, no program's, no allowed name and none of `allowed`.
function english(text, allowed, extra = new Set()) {
  const bare = text.replace(/[\w.-]+\.(?:cpp|h|wasm|txt|png|md|html)\b/g, " ");
  return (bare.match(/[A-Za-z_][A-Za-z0-9_]*(?:['-][A-Za-z]+)*/g) || []).filter((w) => w.length > 1 &&
    !NAMES.has(w) && !programs.includes(w) && !allowed.has(w) && !extra.has(w));
}

// Everything of a page a learner reads or hears, in pieces, each with where
// it stands: text outside the program's own (its terminal, its window
// title, the sample session's screens, the sources), the compiler's
// messages, code, keys and the English link; every title, label,
// placeholder and picture's text; the sample session's screen lines; and
// the page's own last lines on the terminal (its reports, in brackets).
function survey() {
  const skip = "#terminal, #output, #title, pre.sample, pre.source, .cm-content, .cm-gutters, #compile-messages, " +
    ".cm-diagnosticText, .cm-tooltip-lint, code, kbd, [lang=en], script, style, title";
  const found = [];
  const where = (e) => e.id ? "#" + e.id : e.className && typeof e.className === "string"
    ? e.tagName.toLowerCase() + "." + e.className.split(" ")[0] : e.tagName.toLowerCase();
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode())
    if (n.textContent.trim() && !n.parentElement.closest(skip)) found.push([where(n.parentElement), n.textContent]);
  for (const e of document.body.querySelectorAll("*")) {
    if (e.closest("[lang=en]")) continue;
    for (const a of ["title", "aria-label", "placeholder", "alt", "aria-description", "aria-roledescription"])
      if (e.getAttribute(a)) found.push([where(e) + "[" + a + "]", e.getAttribute(a)]);
    if (e.tagName === "INPUT" && /^(button|submit|reset)$/.test(e.type)) found.push([where(e) + "[value]", e.value]);
  }
  const sample = document.querySelector("pre.sample");
  for (const line of (sample ? sample.textContent : "").split("\n"))
    if (line.startsWith("────")) found.push(["the sample's screen line", line]);
  return found;
}

// The page's own lines on the terminal: from the last that opens with "[".
async function reports(page) {
  const rows = (await screenText(page)).split("\n");
  const last = rows.findLastIndex((r) => r.startsWith("["));
  return last < 0 ? [] : [["the terminal's report", rows.slice(last).join("")]];
}

// Checks the pieces `found` on page `name` at step `step`.
function none(found, allowed, step) {
  const bad = [];
  for (const [at, text] of found) {
    // The shell's words, after "Терминалът би казал:" in a report and in
    // the brackets that close the state line.
    const quoted = at === "#status" ? text.split(/(?=\([^()]*\)$)/) : text.split("Терминалът би казал:");
    const words = english(quoted[0], allowed).concat(quoted.length > 1 ? english(quoted[1], allowed, SHELL) : []);
    if (words.length) bad.push(`${at}: ${JSON.stringify(text.slice(0, 160))} (${words.join(" ")})`);
  }
  check(bad.length === 0 && found.length > 0, `${step}: no English word of the page's own` +
    (bad.length ? ":\n      " + bad.join("\n      ") : ` (${found.length} texts)`));
}

// Every text the compile's state line showed, recorded as the page sets it.
function recordStates() {
  window.__shown = [];
  new MutationObserver(() => {
    const state = document.getElementById("compile-state");
    if (state && state.textContent) window.__shown.push(state.textContent);
  }).observe(document, { subtree: true, childList: true, characterData: true });
}

// Plays the program to its end: `lines` at its line prompts (Ctrl+D once
// they run out), Enter at its key waits; the state it ended in.
const playTo = async (page, lines) =>
  (await playKeys(page, { lines: lines.map((l) => l + "\r"), keys: [] }, { waits: 50, timeout: 60000 })).state;

// A case of testing/faults/cases.json made in the editor, after Reset.
async function editCase(page, name) {
  const c = cases.find((k) => k.name === name);
  await press(page, "#reset");
  for (const e of c.edits)
    if (!(await edit(page, e.file, e.from, e.to))) throw new Error(`${e.file} in the editor does not hold ${JSON.stringify(e.from)}`);
  return c;
}

// A letter's key pressed in the editor, as the editor's own key bindings
// see it (they read the key's code too).
const editorKey = (page, key, modifiers) => page.evaluate((key, modifiers) => {
  const content = document.querySelector(".cm-content");
  content.focus();
  const event = new KeyboardEvent("keydown", { key, code: "Key" + key.toUpperCase(), bubbles: true,
    cancelable: true, ...modifiers });
  Object.defineProperty(event, "keyCode", { get: () => key.toUpperCase().charCodeAt(0) });
  content.dispatchEvent(event);
}, key, modifiers);

async function session(browser, url) {
  const allowed = sourceWords("markmean");
  const page = await editorPage(browser, url, "markmean/index.bg.html?");
  try {
    await page.evaluate(recordStates);
    none(await page.evaluate(survey), allowed, "markmean's Bulgarian page as it opens");

    // A mistake the compiler finds, with the editor's own panels open.
    await page.evaluate(() => {
      window.editor.open("markmean.cpp");
      window.editor.view.dispatch({ changes: { from: 0, insert: "int broken = ;\n" } });
    });
    const built = await run(page);
    check(built.state === "not built: see the messages" &&
      (await page.$eval("#compile-state", (e) => e.textContent)) === "не е компилирана: вижте съобщенията",
    `a mistake: not built, said in Bulgarian: ${built.state}`);
    await editorKey(page, "f", { ctrlKey: true });
    await editorKey(page, "M", { ctrlKey: true, shiftKey: true });
    // The fold gutter finds its line by where the pointer is.
    await page.evaluate(() => {
      const marker = document.querySelector(".cm-foldGutter .cm-gutterElement:not([style*=hidden]) span[title]");
      const box = marker.getBoundingClientRect();
      marker.dispatchEvent(new MouseEvent("click", { bubbles: true, clientX: box.x + 2, clientY: box.y + box.height / 2 }));
    });
    await page.waitForFunction(() => document.querySelector(".cm-search") && document.querySelector(".cm-panel-lint") &&
      document.querySelector(".cm-foldPlaceholder"), { timeout: 10000, polling: 50 }).catch(() => {});
    const panels = await page.evaluate(() => ["cm-search", "cm-panel-lint", "cm-foldPlaceholder", "cm-lint-marker"]
      .filter((c) => !document.querySelector("." + c)));
    check(panels.length === 0, "the editor's search and diagnostics panels, a folded block and its markers shown" +
      (panels.length ? ": missing " + panels.join(" ") : ""));
    none(await page.evaluate(survey), allowed, "after a mistake, with the editor's panels open");

    // A run that ends without deleting what new gave it.
    let c = await editCase(page, "leak");
    check(/^built/.test((await run(page)).state), "the leak builds");
    check((await playTo(page, c.lines)) === "ended (0)", "the leak runs to its end");
    none([...(await page.evaluate(survey)), ...(await reports(page))], allowed, "at the end of a run that leaked");

    // A run stopped by a fault.
    c = await editCase(page, "division_by_zero");
    check(/^built/.test((await run(page)).state), "the division by zero builds");
    check(/^ended by /.test(await playTo(page, c.lines)), "the division by zero is stopped");
    const report = await reports(page);
    check(report.length === 1 && /Програмата беше спряна/.test(report[0][1]), "the page reports the fault: " +
      (report[0] || [])[1]);
    none([...(await page.evaluate(survey)), ...report], allowed, "after a fault");

    const shown = await page.evaluate(() => [...new Set(window.__shown)]);
    check(shown.some((s) => /^компилиране на markmean\.cpp$/.test(s)) && shown.includes("свързване"),
      "the compile's progress was shown in Bulgarian: " + shown.filter((s) => !/^зареждане на компилатора: /.test(s))
        .join(" | "));
    // Seconds and megabytes with a decimal comma and Bulgarian units.
    const figures = shown.filter((s) => /\d/.test(s) && !/^компилиране на /.test(s));
    check(figures.some((s) => /^компилирана за \d+,\d с$/.test(s)) &&
      figures.every((s) => /^компилирана за \d+,\d с$|^зареждане на компилатора: \d+,\d от \d+,\d МБ$/.test(s)),
    "the build's time and the compiler's size in Bulgarian figures: " + figures.slice(-3).join(" | "));
    none(shown.map((s) => ["#compile-state", s]), allowed, "every state the compile showed");
  } finally {
    await page.close();
  }
}

// A file the program writes, in its own tab with its download link.
async function writtenFile(browser, url) {
  const page = await editorPage(browser, url, "stockitem/index.bg.html?");
  try {
    const made = await edit(page, "stockitem.cpp", "#include \"inventory.h\"\n", "#include \"inventory.h\"\n#include <fstream>\n") &&
      await edit(page, "stockitem.cpp", "  ob.show();\n", "  ob.show();\n  std::ofstream(\"stock.txt\") << \"Computer 999.95 12\\n\";\n");
    check(made && /^built/.test((await run(page)).state), "a program that writes stock.txt builds");
    check((await playTo(page, [])) === "ended (0)", "it runs to its end");
    await page.waitForFunction(() => document.querySelector(".edit-tab.written"), { timeout: 10000, polling: 50 });
    await press(page, ".edit-tab.written");
    const link = await page.$eval("#download", (a) => !a.hidden && a.textContent);
    check(link === "Изтегляне на stock.txt", "its tab offers it for download in Bulgarian: " + link);
    none(await page.evaluate(survey), sourceWords("stockitem"), "with the file the program wrote open");
  } finally {
    await page.close();
  }
}

// Every other Bulgarian page as it opens: its lesson, its help, its sample.
async function everyPage(browser, url) {
  const page = await openPage(browser, url + "index.bg.html");
  try {
    // The index names what the lessons' sources name.
    none(await page.evaluate(survey), new Set(programs.flatMap((p) => [...sourceWords(p)])), "the Bulgarian index");
    for (const name of programs.filter((p) => p !== "markmean")) {
      await visit(page, url + name + "/index.bg.html", { ready: () => document.querySelector(".teaches"), timeout: 30000 });
      none(await page.evaluate(survey), sourceWords(name), `${name}'s Bulgarian page`);
    }
  } finally {
    await page.close();
  }
}

main(async () => {
  const { browser, url, close } = await launch(site, engine);
  try {
    await session(browser, url);
    await writtenFile(browser, url);
    await everyPage(browser, url);
  } finally {
    await close();
  }
});
