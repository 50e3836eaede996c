// The lesson page's editor: the program's sources in tabs, Run (compile and
// link in the page, then run in the page's terminal) and Reset; the page's
// Stop ends the changed program too. Edits
// are kept in localStorage per program. The compiler is loaded only at the
// first Run; the program runs in a worker of the page's runtime
// (web/runtime/), as the prebuilt one does, so Stop ends it at once.
// The files a program wrote in the page's folder show beside the sources
// as read-only tabs, each with a link that downloads it.
import { EditorView, basicSetup } from "codemirror";
import { EditorState } from "@codemirror/state";
import { cpp } from "@codemirror/lang-cpp";
import { HighlightStyle, syntaxHighlighting } from "@codemirror/language";
import { tags } from "@lezer/highlight";
import { lintGutter, setDiagnostics } from "@codemirror/lint";
import strings from "../site/strings.js";
import { start, words } from "../site/lesson.mjs";
import { launcher, problem, folder } from "../runtime/page.mjs";

const place = document.getElementById("editor");
const program = place && place.dataset.program;
// The compiler's worker beside this module, in the site's assets.
const assets = new URL(".", import.meta.url);

// What keeps this browser or this page from running a program, if anything.
const cannotRun = problem();

function element(tag, attributes = {}, text = "") {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(attributes)) e.setAttribute(k, v);
  if (text) e.textContent = text;
  return e;
}

// The colours of C++ sources: the editor's usual ones, the three too light
// to read on white (escapes, types, errors) darker.
const readable = HighlightStyle.define([
  { tag: tags.meta, color: "#404740" },
  { tag: tags.keyword, color: "#708" },
  { tag: [tags.atom, tags.bool, tags.labelName], color: "#219" },
  { tag: tags.literal, color: "#164" },
  { tag: tags.string, color: "#a11" },
  { tag: [tags.escape, tags.special(tags.string)], color: "#b33000" },
  { tag: tags.definition(tags.variableName), color: "#00f" },
  { tag: [tags.typeName, tags.namespace], color: "#007040" },
  { tag: tags.className, color: "#167" },
  { tag: [tags.special(tags.variableName), tags.macroName], color: "#256" },
  { tag: tags.definition(tags.propertyName), color: "#00c" },
  { tag: tags.comment, color: "#940" },
  { tag: tags.invalid, color: "#c00000" },
]);

// The compiler's messages, the lines that name a place made into links.
const AT = /^([^:\s][^:]*):(\d+):(\d+): (error|warning|note|fatal error): (.*)$/;

async function main() {
  const lesson = await (await fetch("edit.json")).json();
  const storeKey = "edit:" + program;
  const original = Object.fromEntries(lesson.files.map((f) => [f.name, f.text]));
  const saved = JSON.parse(localStorage.getItem(storeKey) || "null") || {};

  const bar = element("div", { class: "edit-bar" });
  const runButton = element("button", { id: "run", type: "button" }, words.run);
  const resetButton = element("button", { id: "reset", type: "button" }, words.reset);
  const progress = element("progress", { id: "compile-progress", hidden: "", "aria-label": words.loadingCompiler });
  const state = element("span", { id: "compile-state", role: "status" });
  const download = element("a", { id: "download", class: "edit-download", hidden: "" });
  bar.append(runButton, resetButton, progress, state, download);
  const tabs = element("div", { class: "edit-tabs", role: "tablist", "aria-label": words.editorFiles });
  const code = element("div", { class: "edit-code" });
  const messages = element("pre", { id: "compile-messages", class: "compile-messages", tabindex: "0",
    "aria-label": words.messages });
  place.append(bar, tabs, code, messages);

  Object.assign(editor, { files: () => texts(), open });
  // The editor's state by its English words (editor.state), shown
  // in the page's language.
  const say = (text, shown = text) => {
    state.textContent = shown;
    editor.state = text;
  };

  // One editor state per file; the view shows the open one.
  const states = new Map();
  const problems = new Map(); // file -> diagnostics of the last build
  let current = null;
  let saveTimer = 0;
  const save = () => {
    clearTimeout(saveTimer);
    saveTimer = setTimeout(() => {
      const edited = {};
      for (const [name, text] of Object.entries(texts())) if (text !== original[name]) edited[name] = text;
      if (Object.keys(edited).length) localStorage.setItem(storeKey, JSON.stringify(edited));
      else localStorage.removeItem(storeKey);
    }, 200);
  };
  // The editor's own words (fold markers, the search panel and the like)
  // in the page's language.
  const phrases = EditorState.phrases.of(words.editorPhrases || {});
  const extensions = [
    basicSetup, phrases, cpp(), lintGutter(), syntaxHighlighting(readable),
    EditorView.updateListener.of((u) => {
      if (u.docChanged) {
        states.set(current, u.state);
        save();
      }
    }),
  ];
  // Each file's text has its name for a screen reader; a phone's keyboard
  // neither corrects nor capitalises it.
  const fresh = (name, text) => EditorState.create({
    doc: text,
    extensions: [extensions, EditorView.contentAttributes.of({
      "aria-label": words.editorLabel(name), autocorrect: "off", autocapitalize: "off", spellcheck: "false",
      tabindex: "0",
    })],
  });
  for (const f of lesson.files) states.set(f.name, fresh(f.name, saved[f.name] ?? f.text));
  const view = new EditorView({ parent: code });
  editor.view = view;
  const texts = () => {
    if (current) states.set(current, view.state);
    return Object.fromEntries([...states].filter(([n]) => Object.hasOwn(original, n)).map(([n, s]) => [n, s.doc.toString()]));
  };

  const tabButtons = new Map();
  for (const f of lesson.files) {
    const b = element("button", { class: "edit-tab", role: "tab" }, f.name);
    b.addEventListener("click", () => open(f.name));
    tabs.append(b);
    tabButtons.set(f.name, b);
  }
  function open(name, line) {
    if (current !== name) {
      if (current && Object.hasOwn(original, current)) states.set(current, view.state);
      current = name;
      view.setState(states.get(name));
      view.dispatch(setDiagnostics(view.state, problems.get(name) || []));
      for (const [n, b] of tabButtons) b.setAttribute("aria-selected", String(n === name));
      offerDownload(name);
    }
    if (line) {
      const at = view.state.doc.line(Math.min(line, view.state.doc.lines));
      view.dispatch({ selection: { anchor: at.from }, scrollIntoView: true });
      view.focus();
    }
  }

  // The files the program wrote (web/runtime/page_folder.mjs), read-only:
  // text as UTF-8, or else as the lessons' Windows-1251.
  const written = new Map(); // name -> bytes
  const shownText = (bytes) => {
    try {
      return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch (e) {
      return new TextDecoder("windows-1251").decode(bytes);
    }
  };
  function offerDownload(name) {
    if (download.href) URL.revokeObjectURL(download.href);
    download.removeAttribute("href");
    download.hidden = !written.has(name);
    if (download.hidden) return;
    download.href = URL.createObjectURL(new Blob([written.get(name)]));
    download.download = name.replace(/^.*\//, "");
    download.textContent = words.download(name);
  }
  function showWritten() {
    const now = new Map(folder.written().filter((f) => !Object.hasOwn(original, f.name)).map((f) => [f.name, f.bytes]));
    for (const name of written.keys())
      if (!now.has(name)) {
        tabButtons.get(name).remove();
        tabButtons.delete(name);
        states.delete(name);
      }
    for (const [name, bytes] of now) {
      if (!tabButtons.has(name)) {
        const b = element("button", { class: "edit-tab written", role: "tab", title: words.writtenTab }, name);
        b.addEventListener("click", () => open(name));
        tabs.append(b);
        tabButtons.set(name, b);
      }
      if (written.get(name) !== bytes)
        states.set(name, EditorState.create({
          doc: shownText(bytes),
          extensions: [basicSetup, phrases, EditorState.readOnly.of(true), EditorView.editable.of(false),
            EditorView.contentAttributes.of({ "aria-label": words.writtenLabel(name), tabindex: "0" })],
        }));
    }
    const was = current;
    written.clear();
    for (const [name, bytes] of now) written.set(name, bytes);
    if (was && !Object.hasOwn(original, was)) {
      current = null;
      open(states.has(was) ? was : lesson.files[0].name);
    }
  }
  folder.listen(showWritten);
  showWritten(); // what a program wrote before the editor was there
  open(lesson.files[0].name);

  function showMessages(text) {
    messages.textContent = "";
    problems.clear();
    for (const line of text.split("\n")) {
      const m = line.match(AT);
      if (m && original[m[1]] !== undefined) {
        const [, file, row, column, kind, what] = m;
        const link = element("a", { href: "#", class: "at", "data-file": file, "data-line": row }, line);
        link.addEventListener("click", (e) => {
          e.preventDefault();
          open(file, Number(row));
        });
        messages.append(link, "\n");
        if (kind !== "note") {
          const doc = states.get(file).doc;
          const at = doc.line(Math.min(Number(row), doc.lines));
          const from = Math.min(at.from + Number(column) - 1, at.to);
          const list = problems.get(file) || [];
          list.push({ from, to: Math.max(from, at.to), severity: kind === "warning" ? "warning" : "error", message: what });
          problems.set(file, list);
        }
      } else if (line) {
        messages.append(line + "\n");
      }
    }
    view.dispatch(setDiagnostics(view.state, problems.get(current) || []));
  }

  // The compiler's worker lives as long as the page: it keeps the objects.
  let compiler = null;
  let builds = 0;
  function build() {
    if (!compiler) {
      compiler = new Worker(new URL("compile_worker.js", assets), { type: "module" });
    }
    const id = ++builds;
    return new Promise((resolve) => {
      compiler.onmessage = (event) => {
        const m = event.data;
        if (m.type === "progress") {
          // The bytes that come over the wire; none for the copy this browser kept.
          editor.loaded = { done: m.done, total: m.total };
          progress.hidden = m.total === 0;
          progress.max = m.total;
          progress.value = m.done;
          const done = m.done / 1e6, total = m.total / 1e6;
          if (m.total === 0) say("loading the compiler kept in this browser", words.loadingKept);
          else say(strings.get("en").loading(done, total), words.loading(done, total));
        } else if (m.type === "stage") {
          progress.hidden = true;
          say(m.text, m.stage === "linking" ? words.linking : m.stage === "compiling" ? words.compilingFile(m.file) : m.text);
        } else if (m.id === id) {
          progress.hidden = true;
          resolve(m);
        }
      };
      const files = lesson.files.map((f) => ({ name: f.name, text: texts()[f.name] }));
      compiler.postMessage({ type: "build", id, program: lesson.program, files });
    });
  }

  // The built program, started in the lesson's terminal by the runtime;
  // its Stop (and Ctrl+C, and a new start) ends it.
  let running = null; // the handle of the built program's run, until it ends
  const launch = (wasm) => {
    const begin = launcher(wasm);
    return (con) => {
      const run = (running = begin(con));
      run.ended.then(() => {
        if (running === run) running = null;
      });
      return run;
    };
  };
  editor.running = () => running !== null;

  async function run() {
    runButton.disabled = true;
    const started = performance.now();
    say(compiler ? "compiling" : "loading the compiler", compiler ? words.compiling : words.loadingCompiler);
    const result = await build();
    runButton.disabled = false;
    // The page's own lines among the compiler's, in the page's language.
    const unencodable = result.unencodable;
    showMessages(unencodable ? `${unencodable.file}:${unencodable.line}:1: error: ${words.unencodable(unencodable.letter)}\n`
      : result.offline ? words.compilerOffline + "\n"
        : result.cannotRun ? words.compilerFailed(result.cannotRun) + "\n" : result.messages || "");
    if (result.type !== "built") {
      say("not built: see the messages", words.notBuilt);
      return;
    }
    editor.times = result.times;
    const seconds = (performance.now() - started) / 1000;
    say(strings.get("en").built(seconds), words.built(seconds));
    start(launch(result.wasm));
  }

  if (cannotRun) {
    runButton.disabled = true;
    say(strings.get("en").cannotRun[cannotRun], words.cannotRun[cannotRun]);
  }
  runButton.addEventListener("click", () => run());
  resetButton.addEventListener("click", () => {
    localStorage.removeItem(storeKey);
    for (const f of lesson.files) states.set(f.name, fresh(f.name, f.text));
    const name = current;
    current = null;
    open(name);
    showMessages("");
    say("reset to the lesson", words.resetDone);
  });
}

// The editor as the page sees it: its state (by its English words), its
// files' texts, open(file, line), the view of the open file, the bytes
// loaded of the compiler, a build's times and whether its program runs;
// `ready` once the editor is on the page.
export const editor = { state: "", files: () => ({}), open: () => {}, view: null, loaded: null, times: null,
  running: () => false, ready: null };
editor.ready = place ? main().then(() => editor) : Promise.resolve(editor);
