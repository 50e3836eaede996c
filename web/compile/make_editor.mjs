// node web/compile/make_editor.mjs TOP SITE
// Adds to the lesson site in SITE what a page needs to edit its program and
// run the edited one: the editor and the compiler's worker (bundled from npm
// with esbuild, nothing fetched from elsewhere), the WebAssembly compiler's
// files, the console layer compiled for it (in TOP/build-web/wasi-console/,
// made by build_programs.mjs with the programs), and for each program
// SITE/NAME/edit.json with its sources. The edited program runs through
// the page's runtime, as the prebuilt one does (web/runtime/).
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import * as esbuild from "esbuild";
import { consoleLibrary } from "./toolchain.mjs";

const [top, site] = process.argv.slice(2).map((p) => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const require = createRequire(import.meta.url);
const assets = path.join(site, "assets");
const compiler = path.join(assets, "compiler");

const layer = path.join(top, "build-web", "wasi-console");
fs.mkdirSync(path.join(compiler, "include"), { recursive: true });
fs.copyFileSync(path.join(layer, consoleLibrary), path.join(compiler, consoleLibrary));
const headers = fs.readdirSync(path.join(layer, "include"));
for (const h of headers) fs.copyFileSync(path.join(layer, "include", h), path.join(compiler, "include", h));
fs.writeFileSync(path.join(compiler, "include.json"), JSON.stringify(headers));

// The compiler is loaded by the compile worker from assets/compiler/, its
// files beside its module as it expects.
const gen = path.dirname(require.resolve("@yowasp/clang"));
for (const f of fs.readdirSync(gen))
  if (/\.(js|wasm|tar)$/.test(f)) fs.copyFileSync(path.join(gen, f), path.join(compiler, f));

const bundle = (entry, out, format) =>
  esbuild.build({
    entryPoints: [path.join(here, entry)], outfile: path.join(assets, out), bundle: true, format,
    minify: true, logLevel: "warning", target: "chrome120",
  });
await Promise.all([
  bundle("editor.mjs", "editor.js", "iife"),
  bundle("compile_worker.mjs", "compile_worker.js", "esm"),
]);

// A program's files for the editor, one tab each: those its declaration
// lists (its lesson, data part and headers).
const list = execFileSync(path.join(top, "tools", "programs.sh"), ["list"], { encoding: "utf8" });
for (const line of list.split("\n").filter(Boolean)) {
  const [name, folder, , , sources] = line.split("|");
  const dir = path.join(top, "apps", folder);
  const files = sources.split(" ").filter(Boolean)
    .map((file) => ({ name: file, text: fs.readFileSync(path.join(dir, file), "utf8") }));
  fs.writeFileSync(path.join(site, name, "edit.json"), JSON.stringify({ program: name, files }));
}
console.log("site: the editor and the compiler (" +
  (fs.readdirSync(compiler).reduce((s, f) => s + (fs.statSync(path.join(compiler, f)).isFile() ? fs.statSync(path.join(compiler, f)).size : 0), 0) / 1e6).toFixed(0) +
  " MB) in " + assets);
