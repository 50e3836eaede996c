// node web/compile/make_editor.mjs TOP SITE [LAYER [BUILD]]
// Adds to the lesson site in SITE the lesson page's module graph, SITE/
// assets/lesson.js (web/site/lesson.mjs and what it imports, the editor in
// a chunk of its own that the page loads beside it), and what a page needs
// to edit its program and run the edited one: the editor and the
// compiler's worker (bundled from npm
// with esbuild, nothing fetched from elsewhere), the WebAssembly compiler's
// files (the package that build_programs.mjs made beside the layer, in
// TOP/build-web/compiler/ when LAYER has none beside it), the console layer
// compiled for it (in TOP/build-web/wasi-console/, made by
// build_programs.mjs with the programs, or the one in LAYER) with
// the lessons' precompiled header (kept in TOP/build-web/prefix-header/),
// and for each program of BUILD's manifest (web/programs.js) SITE/NAME/edit.json
// with its sources. The edited
// program runs through the page's runtime, as the prebuilt one does
// (web/runtime/).
import fs from "node:fs";
import path from "node:path";
import * as esbuild from "esbuild";
import { writeCompiler, writeLibrary } from "./compiler_files.mjs";
import { consoleTablesPlugin } from "../console_tables.mjs";
import programsModule from "../programs.js";

// BUILD: the build folder whose manifest lists the programs (default: the
// site's parent folder).
const [top, site, layerArg, buildArg] = process.argv.slice(2).map((p) => path.resolve(p));
const here = path.dirname(new URL(import.meta.url).pathname);
const assets = path.join(site, "assets");

// A program's files for the editor, one tab each: those its declaration
// lists (its lesson, data part and headers); with its sound files' names,
// which its folder holds beside them (web/runtime/page_folder.mjs).
const lessons = [];
for (const p of programsModule.lessons(buildArg || path.dirname(site)).programs) {
  const files = p.sources.map((file) => ({ name: file, text: fs.readFileSync(path.join(p.dir, file), "utf8") }));
  fs.writeFileSync(path.join(site, p.name, "edit.json"), JSON.stringify({ program: p.name, files, sounds: p.sounds }));
  lessons.push(...files.map((f) => f.text));
}

// The compiler and the console layer with the lessons' precompiled header,
// each in a folder named by its contents; the compile worker is told both.
const layer = layerArg || path.join(top, "build-web", "wasi-console");
const gen = [path.join(path.dirname(layer), "compiler"), path.join(top, "build-web", "compiler")]
  .find((f) => fs.existsSync(path.join(f, "bundle.js")));
if (!gen) throw new Error("no compiler package beside " + layer + ": build the programs first (web/build.sh)");
const compiler = writeCompiler(assets, gen);
const folders = {
  compiler: compiler.folder,
  library: await writeLibrary(assets, layer, lessons, path.join(top, "build-web", "prefix-header"), gen),
  sizes: {},
  parts: {}, // a file in parts (compiler_files.mjs): its path under assets -> how many
};
for (const [file, count] of Object.entries(compiler.split)) folders.parts[`${compiler.folder}/${file}`] = count;
for (const folder of [folders.compiler, folders.library])
  for (const file of walk(path.join(assets, folder)))
    folders.sizes[path.relative(assets, file)] = fs.statSync(file).size;

const options = {
  bundle: true, minify: true, logLevel: "warning", target: "chrome120",
  define: { COMPILER_FOLDERS: JSON.stringify(folders) },
};
await Promise.all([
  // The page: one module graph, its chunks beside it (their names carry
  // their contents' hash); the terminal's colours from the console layer.
  esbuild.build({
    ...options, entryPoints: { lesson: path.join(here, "../site/lesson.mjs") }, outdir: assets,
    format: "esm", splitting: true, chunkNames: "[name]-[hash]", plugins: [consoleTablesPlugin(top)],
  }),
  esbuild.build({ ...options, entryPoints: [path.join(here, "compile_worker.mjs")], outfile: path.join(assets, "compile_worker.js"),
    format: "esm" }),
]);

const megabytes = (Object.values(folders.sizes).reduce((a, b) => a + b, 0) / 1e6).toFixed(0);
console.log(`site: the editor and the compiler (${megabytes} MB) in ${assets}`);

function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}
