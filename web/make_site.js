// node web/make_site.js TOP BIN SITE
// Writes the lesson site into SITE: index.html with every program and its
// one-line description, and SITE/NAME/index.html for each program with its
// lesson (NAME.md of its folder), its sources highlighted, the live terminal and its
// sample session. BIN holds the programs built to WebAssembly (NAME.wasm,
// web/compile/build_programs.mjs), which every page runs through the one
// runtime (web/runtime/). Everything the pages use is copied in: nothing is
// fetched from elsewhere. Large files get compressed copies beside them, and the
// site's service worker keeps it all for later visits and offline use.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const hljs = require("highlight.js/lib/core");
hljs.registerLanguage("cpp", require("highlight.js/lib/languages/cpp"));
const { marked } = require("marked");
const strings = require("./site/strings.js");
const { lessons } = require("./programs");
const { writeIcons, headLinks } = require("./site_icons");

const [top, bin, site] = process.argv.slice(2).map((p) => path.resolve(p));
const modules = path.join(__dirname, "node_modules");

// The sources of a program as its declaration lists them, and the headers
// of its folder that they include.
function sourcesOf(program) {
  const dir = program.dir;
  const files = [...program.sources];
  for (let i = 0; i < files.length; i++) {
    const text = fs.readFileSync(path.join(dir, files[i]), "utf8");
    for (const m of text.matchAll(/#include "([^"]+)"/g))
      if (!files.includes(m[1]) && fs.existsSync(path.join(dir, m[1]))) files.push(m[1]);
  }
  return files.map((file) => ({ file, text: fs.readFileSync(path.join(dir, file), "utf8") }));
}

// The lesson page's parts from a lesson text of its folder (NAME.md, or
// NAME.bg.md in Bulgarian, which has no sample of its own): its title,
// what it teaches and the sample session.
function lessonOf(program, file = program.name + ".md") {
  const text = fs.readFileSync(path.join(program.dir, file), "utf8");
  const sample = text.match(/<!-- sample begin[^>]*-->\s*```text\n([\s\S]*?)```\s*<!-- sample end -->/);
  let body = text.replace(/<!-- sample begin[\s\S]*?<!-- sample end -->/, "");
  body = body.replace(/^\[All programs\]\(README\.md\)\s*$/m, "");
  const heading = body.match(/^# (.*)$/m);
  body = body.replace(/^# .*$/m, "");
  body = body.replace(/^[^`\n]*`\.\/run[^\n]*$/m, "");  // a terminal's way to start it
  return {
    title: heading ? heading[1] : program.name,
    teaches: marked.parse(body),
    sample: sample ? sample[1] : "",
    outline: outline(body),
  };
}

// What a lesson's two texts must share: its headings, counted, and its
// links (to its sources, its picture and other lessons), in order.
function outline(markdown) {
  return {
    headings: (markdown.match(/^#{1,6} /gm) || []).length,
    links: [...markdown.matchAll(/\]\(([^)\s]+)\)/g)].map((m) => m[1].replace(/\.bg\.md$/, ".md")),
  };
}

// The sample session with the line above each of its screens (written by
// docs/sample_session.cpp, in English) in the words of `t`.
const screenLine = /^──── screen (\d+)(?: to (\d+))?, (at the end|the same text each time, each cleared away|cleared away) ────$/gm;
const sampleIn = (t, sample) =>
  sample.replace(screenLine, (m, first, last, how) => `──── ${t.screen(+first, last ? +last : 0, how === "at the end")} ────`);

const escape = (s) =>
  s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// A page of the site at `root` (its way to the site's root), with the
// site's icon (so that no browser asks for /favicon.ico), its theme colour
// and the manifest of its language (web/site_icons.js).
function page(title, head, body, lang, root) {
  return `<!DOCTYPE html>
<html lang="${lang}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, interactive-widget=resizes-content">
<title>${escape(title)}</title>
${headLinks(root, lang)}
${head}
</head>
<body>
${body}
</body>
</html>
`;
}
function copy(from, to) {
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.copyFileSync(from, to);
}

fs.rmSync(site, { recursive: true, force: true });
fs.mkdirSync(path.join(site, "assets"), { recursive: true });
copy(path.join(modules, "@xterm/xterm/css/xterm.css"), path.join(site, "assets/xterm.css"));
copy(path.join(modules, "highlight.js/styles/vs.css"), path.join(site, "assets/highlight.css"));
copy(path.join(__dirname, "site/style.css"), path.join(site, "assets/style.css"));
// The worker of every program in the pages; the runtime's page side
// (page.mjs) is a module of the page's own (make_editor.mjs bundles them).
require("esbuild").buildSync({
  entryPoints: [path.join(__dirname, "runtime", "worker.mjs")], outfile: path.join(site, "assets", "run_worker.js"),
  bundle: true, format: "iife", minify: true, logLevel: "warning", target: "es2020",
});
copy(path.join(__dirname, "site/register.js"), path.join(site, "assets/register.js"));
writeIcons(site, strings);

// The programs by what they teach, in the order of the index, as their
// declarations say: the manifest of the build that BIN is in
// (web/programs.js).
const { groups, programs } = lessons(path.dirname(bin));

// Screenshots of the programs at a terminal, for the index and the pages.
for (const p of programs)
  copy(path.join(p.dir, p.name + ".png"), path.join(site, "screenshots", p.name + ".png"));

// The groups' names in a sentence: "a, b and c", each begun in small
// letters (a name begun with two capitals, a short form, kept).
function topics(names, and) {
  const small = names.map((n) => (/^\p{Lu}\p{Ll}/u.test(n) ? n[0].toLowerCase() + n.slice(1) : n));
  return small.length > 1 ? small.slice(0, -1).join(", ") + ` ${and} ` + small.at(-1) : small.join("");
}

function index(lang, descriptions, file, other) {
  const en = lang === "en";
  const t = strings.get(lang);
  const sections = groups
    .map((g) => {
      const items = g.programs
        .map((p) => `<li class="card"><a href="${p.name}/${en ? "index.html" : "index.bg.html"}"><img src="screenshots/${p.name}.png" alt="" width="320" height="184" loading="lazy">
<span class="name">${p.name}</span></a> <span class="what">${descriptions(p)}</span></li>`)
        .join("\n");
      return `<section><h2>${escape(en ? g.en : g.bg)}</h2>\n<ul class="programs">\n${items}\n</ul></section>`;
    })
    .join("\n");
  fs.writeFileSync(
    path.join(site, file),
    page(
      t.lessonTitle,
      '<link rel="stylesheet" href="assets/style.css">\n<script src="assets/register.js"></script>',
      `<header class="top"><nav><a href="${other}" hreflang="${t.otherLang}" lang="${t.otherLang}">${t.otherEdition}</a></nav></header>
<main>
<h1>${t.lessonTitle}</h1>
<p class="intro">${en
        ? `Small console programs on ${escape(topics(groups.map((g) => g.en), "and"))}. Each page has a lesson, its sources and the program itself, running in the page as at a terminal.`
        : `Малки конзолни програми: ${escape(topics(groups.map((g) => g.bg), "и"))}. Всяка страница има урок, изходния код и самата програма, която работи в страницата като в терминал.`}</p>
${sections}
</main>`,
      lang,
      ""
    )
  );
}
index("en", (p) => marked.parseInline(escape(p.description)), "index.html", "index.bg.html");
index("bg", (p) => marked.parseInline(escape(p.description_bg)), "index.bg.html", "index.html");

// Links of a lesson to other lessons and to its sources stay in the site.
function siteLinks(html, p, files) {
  return html
    .replace(/src="([a-z0-9_]+\.png)"/g, 'src="../screenshots/$1"')
    .replace(/href="README(\.bg)?\.md"/g, (m, b) => `href="../index${b || ""}.html"`)
    .replace(/href="([a-z0-9_]+)\.bg\.md"/g, 'href="../$1/index.bg.html"')
    .replace(/href="([a-z0-9_]+)\.md"/g, 'href="../$1/index.html"')
    .replace(/href="([^"/:#]+)"/g, (m, file) => (files.includes(file) ? `href="#source-${file}"` : m));
}

// A lesson page in one language: its lesson text, the run bar and its
// help line, the terminal and its key bar, the sample session, the sources.
function lessonPage(p, lang, lesson, files, sources) {
  const t = strings.get(lang);
  const en = lang === "en";
  const key = (name, data) =>
    `<button type="button" data-key="${name}" aria-label="${escape(t.keys[name][1])}">${escape(t.keys[name][0])}</button>`;
  return page(
    lesson.title,
    `<link rel="stylesheet" href="../assets/xterm.css">
<link rel="stylesheet" href="../assets/highlight.css">
<link rel="stylesheet" href="../assets/style.css">
<script src="../assets/register.js"></script>`,
    `<header class="top"><nav><a href="../${en ? "index.html" : "index.bg.html"}">${t.allPrograms}</a>
<a href="${en ? "index.bg.html" : "index.html"}" hreflang="${t.otherLang}" lang="${t.otherLang}">${t.otherEdition}</a></nav></header>
<main>
<h1>${escape(lesson.heading)}</h1>
<div class="lesson">
<section class="program" aria-label="${escape(p.name)}">
<div class="run"><button id="start" type="button">${t.start}</button><button id="restart" type="button">${t.restart}</button><button id="stop" type="button">${t.stop}</button>
<span class="state">${t.stateLabel} <span id="status" role="status" data-as-file="${escape(t.states["cannot run"])}">${t.states["not started"]}</span></span></div>
<p class="keys">${t.helpHtml}</p>
<p class="keys touch">${t.keyBarHelpHtml}</p>
<div class="console">
<div id="title"></div>
<div class="screen" data-as-file="${escape(t.cannotRun.openedAsFile)}"><div id="terminal" role="region" aria-label="${escape(t.terminal)}"></div></div>
<div class="keybar" role="group" aria-label="${escape(t.keyBar)}">${key("enter")}${key("backspace")}${key("tab")}${key("left")}${key("up")}${key("down")}${key("right")}${key("ctrlZ")}${key("ctrlC")}</div>
</div>
<p id="report" class="report" hidden></p>
<div id="output" class="hidden-text" role="log" aria-live="polite" aria-label="${escape(t.output)}"></div>
<section class="teaches">${lesson.teaches}</section>
<h2>${t.sample}</h2>
<pre class="sample" tabindex="0">${escape(lesson.sample)}</pre>
</section>
<section class="sources" aria-label="${t.sources}">
<h2>${t.sources}</h2>
<div id="editor" data-program="${p.name}"></div>
${sources}
</section>
</div>
</main>
<script type="module" src="../assets/lesson.js" data-program="${p.name}.wasm"></script>`,
    lang,
    "../"
  );
}

// Each lesson's Bulgarian text (NAME.bg.md) says what its English one
// says: the same headings and the same links, so that a lesson changed in
// one language and not in the other is noticed here.
const untranslated = programs.flatMap((p) => {
  const file = path.join(p.dir, p.name + ".bg.md");
  if (!fs.existsSync(file)) return [`${p.name}: it has no Bulgarian lesson ${p.name}.bg.md`];
  const en = lessonOf(p).outline, bg = lessonOf(p, p.name + ".bg.md").outline;
  const problems = [];
  if (en.headings !== bg.headings)
    problems.push(`${p.name}: headings: ${bg.headings} in ${p.name}.bg.md, ${en.headings} in ${p.name}.md`);
  if (en.links.join(" ") !== bg.links.join(" "))
    problems.push(`${p.name}: ${p.name}.bg.md links to ${bg.links.join(" ") || "nothing"}, ${p.name}.md to ${en.links.join(" ")}`);
  return problems;
});
if (untranslated.length)
  throw new Error("The Bulgarian lessons do not follow the English ones:\n  " + untranslated.join("\n  "));

for (const p of programs) {
  const dir = path.join(site, p.name);
  copy(path.join(bin, p.name + ".wasm"), path.join(dir, p.name + ".wasm"));
  // Sound files play from the program's own folder, as at a terminal.
  for (const f of p.sounds) copy(path.join(p.dir, f), path.join(dir, f));
  const lesson = lessonOf(p);
  const files = sourcesOf(p);
  // The sources the lesson points to are shown with the program's own.
  for (const m of lesson.teaches.matchAll(/href="([^"/:#]+\.(?:cpp|h))"/g)) {
    const file = path.join(p.dir, m[1]);
    if (fs.existsSync(file) && !files.some((f) => f.file === m[1]))
      files.push({ file: m[1], text: fs.readFileSync(file, "utf8") });
  }
  const names = files.map((f) => f.file);
  const sources = files
    .map(
      (s, i) => `<details id="source-${escape(s.file)}"${i === 0 ? " open" : ""}><summary>${escape(s.file)}</summary>
<pre class="source" tabindex="0"><code class="hljs language-cpp">${hljs.highlight(s.text, { language: "cpp" }).value}</code></pre>
</details>`
    )
    .join("\n");
  const english = { title: p.name + ": " + p.title, heading: lesson.title, teaches: siteLinks(lesson.teaches, p, names), sample: lesson.sample };
  fs.writeFileSync(path.join(dir, "index.html"), lessonPage(p, "en", english, files, sources));
  // The Bulgarian page: the Bulgarian lesson (NAME.bg.md of its folder),
  // the program's own sample session under Bulgarian screen lines.
  const bg = lessonOf(p, p.name + ".bg.md");
  const bulgarian = {
    title: bg.title, heading: bg.title, teaches: siteLinks(bg.teaches, p, names),
    sample: sampleIn(strings.get("bg"), lesson.sample),
  };
  fs.writeFileSync(path.join(dir, "index.bg.html"), lessonPage(p, "bg", bulgarian, files, sources));
}

// The page's modules (web/site/lesson.mjs and what it imports: the
// editor a chunk of its own), the editor's workers and the compiler
// (web/compile/).
// The layer for the page's compiler is built with the programs, beside BIN.
execFileSync(process.execPath, [path.join(__dirname, "compile", "make_editor.mjs"), top, site,
  path.join(path.dirname(bin), "wasi-console"), path.dirname(bin)], { stdio: "inherit" });

// Every page refers only to files of the site.
for (const file of walk(site).filter((f) => f.endsWith(".html"))) {
  const html = fs.readFileSync(file, "utf8");
  for (const m of html.matchAll(/(?:href|src)="([^"#:]+)(?:#[^"]*)?"/g)) {
    let target = path.resolve(path.dirname(file), decodeURI(m[1]));
    if (fs.existsSync(target) && fs.statSync(target).isDirectory()) target = path.join(target, "index.html");
    if (!fs.existsSync(target)) throw new Error(path.relative(site, file) + " refers to " + m[1] + ", not in the site");
  }
}

// Compressed copies of the files, and the service worker that keeps them.
execFileSync(process.execPath, [path.join(__dirname, "finish_site.mjs"), site, path.join(top, "build-web", "compressed")],
  { stdio: "inherit" });

function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}
console.log("site: " + programs.length + " programs in " + site);
