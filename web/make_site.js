// node web/make_site.js TOP BIN SITE
// Writes the lesson site into SITE: index.html with every program and its
// one-line description, and SITE/NAME/index.html for each program with its
// lesson (docs/NAME.md), its sources highlighted, the live terminal and its
// sample session. BIN holds the programs built to WebAssembly (NAME.js,
// NAME.wasm). Everything the pages use is copied in: nothing is fetched
// from elsewhere.
"use strict";
const fs = require("fs");
const path = require("path");
const { execFileSync } = require("child_process");
const hljs = require("highlight.js/lib/core");
hljs.registerLanguage("cpp", require("highlight.js/lib/languages/cpp"));
const { marked } = require("marked");

const [top, bin, site] = process.argv.slice(2).map((p) => path.resolve(p));
const modules = path.join(__dirname, "node_modules");

// The programs, in the suite's order: name, folder under apps/, title,
// one-line description and sources, as the folders declare them
// (tools/programs.sh).
function programList() {
  const list = execFileSync(path.join(top, "tools", "programs.sh"), ["list"], { encoding: "utf8" });
  return list
    .split("\n")
    .filter(Boolean)
    .map((line) => {
      const [name, folder, title, description, sources] = line.split("|");
      return { name, folder, title, description, sources: sources.split(" ").filter(Boolean) };
    });
}

// The sources of a program as its declaration lists them, and the headers
// of its folder that they include.
function sourcesOf(program) {
  const dir = path.join(top, "apps", program.folder);
  const files = [...program.sources];
  for (let i = 0; i < files.length; i++) {
    const text = fs.readFileSync(path.join(dir, files[i]), "utf8");
    for (const m of text.matchAll(/#include "([^"]+)"/g))
      if (!files.includes(m[1]) && fs.existsSync(path.join(dir, m[1]))) files.push(m[1]);
  }
  return files.map((file) => ({ file, text: fs.readFileSync(path.join(dir, file), "utf8") }));
}

// The lesson page's parts from docs/NAME.md: its title, what it teaches and
// the sample session.
function lessonOf(name) {
  const text = fs.readFileSync(path.join(top, "docs", name + ".md"), "utf8");
  const sample = text.match(/<!-- sample begin[^>]*-->\s*```text\n([\s\S]*?)```\s*<!-- sample end -->/);
  let body = text.replace(/<!-- sample begin[\s\S]*?<!-- sample end -->/, "");
  body = body.replace(/^\[All programs\]\(README\.md\)\s*$/m, "");
  const heading = body.match(/^# (.*)$/m);
  body = body.replace(/^# .*$/m, "");
  body = body.replace(/^Start it with `\.\/run[^\n]*$/m, "");  // a terminal's way to start it
  return {
    title: heading ? heading[1] : name,
    teaches: marked.parse(body),
    sample: sample ? sample[1] : "",
  };
}

const escape = (s) =>
  s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

function page(title, head, body) {
  return `<!DOCTYPE html>
<html lang="bg">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${escape(title)}</title>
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
copy(path.join(modules, "@xterm/xterm/lib/xterm.js"), path.join(site, "assets/xterm.js"));
copy(path.join(modules, "@xterm/xterm/css/xterm.css"), path.join(site, "assets/xterm.css"));
copy(path.join(modules, "highlight.js/styles/vs.css"), path.join(site, "assets/highlight.css"));
copy(path.join(__dirname, "site/lesson.js"), path.join(site, "assets/lesson.js"));
copy(path.join(__dirname, "site/style.css"), path.join(site, "assets/style.css"));

const programs = programList();
const rows = programs
  .map((p) => `<tr><td><a href="${p.name}/">${p.name}</a></td><td>${escape(p.description)}</td></tr>`)
  .join("\n");
fs.writeFileSync(
  path.join(site, "index.html"),
  page(
    "Console lessons",
    '<link rel="stylesheet" href="assets/style.css">',
    `<h1>Console lessons</h1>
<p>Each page has a lesson, its sources and the program itself, running in the page.</p>
<table class="programs">
${rows}
</table>`
  )
);

for (const p of programs) {
  const dir = path.join(site, p.name);
  copy(path.join(bin, p.name + ".js"), path.join(dir, p.name + ".js"));
  copy(path.join(bin, p.name + ".wasm"), path.join(dir, p.name + ".wasm"));
  // Sound files play from the program's own folder, as at a terminal.
  for (const f of fs.readdirSync(path.join(top, "apps", p.folder)))
    if (f.endsWith(".wav")) copy(path.join(top, "apps", p.folder, f), path.join(dir, f));
  const lesson = lessonOf(p.name);
  const sources = sourcesOf(p)
    .map(
      (s, i) => `<details${i === 0 ? " open" : ""}><summary>${escape(s.file)}</summary>
<pre class="source"><code class="hljs language-cpp">${hljs.highlight(s.text, { language: "cpp" }).value}</code></pre>
</details>`
    )
    .join("\n");
  fs.writeFileSync(
    path.join(dir, "index.html"),
    page(
      p.name + ": " + p.description,
      `<link rel="stylesheet" href="../assets/style.css">
<link rel="stylesheet" href="../assets/xterm.css">
<link rel="stylesheet" href="../assets/highlight.css">`,
      `<nav><a href="../">All programs</a></nav>
<h1>${escape(lesson.title)}</h1>
<section class="teaches">${lesson.teaches}</section>
<h2>The program</h2>
<div class="run"><button id="start">Start</button><button id="restart" disabled>Restart</button>
<span>State: <span id="status"></span></span></div>
<div id="title"></div>
<div id="terminal"></div>
<h2>Sources</h2>
${sources}
<h2>A sample session</h2>
<pre class="sample">${escape(lesson.sample)}</pre>
<script src="../assets/xterm.js"></script>
<script src="${p.name}.js"></script>
<script src="../assets/lesson.js"></script>`
    )
  );
}
console.log("site: " + programs.length + " programs in " + site);
