// node web/compile/build_programs.mjs TOP OUT [JOBS]
// Compiles every program of the suite for the page, and its scripted twin,
// with the compiler that the page itself runs (the WebAssembly clang of
// @yowasp/clang, under Node) and the page's options (toolchain.mjs):
//   OUT/bin/NAME.wasm            the program, on the web backend
//   OUT/bin/NAME_scripted.wasm   its twin, on the scripted backend (tests)
//   OUT/wasi-console/            the console layer for the page's compiler:
//                                libconsole.a and include/ (console.h, ...)
//   OUT/compiler/                the page's compiler: the npm package with
//                                the C++ runtime with exceptions
//                                (cxx_runtime.mjs), which compiles all here
// The layer's sources are those console/CMakeLists.txt declares for the
// web (tools/console_sources.cmake); the programs' those their folders
// declare, as the manifest OUT/programs.json lists them (web/programs.js). Each source is compiled once (a lesson's
// objects serve the program and its twin), JOBS compilers at a time (one
// per core by default), and every object, library and program is kept in
// OUT/web-cache/ (or WEB_CACHE) under the hash of its inputs, so that a
// build after a change compiles only what the change touched, and a build
// of other lessons given the same cache compiles again none of the
// console layer.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import crypto from "node:crypto";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { Worker } from "node:worker_threads";
import { compiledCopy } from "./cp1251.mjs";
import { prefixHeader, precompiled } from "./compiler_files.mjs";
import { runtime, compilerPackage, compilerKey } from "./cxx_runtime.mjs";
import {
  layerOptions, lessonOptions, lessonIncludes, linkArguments, programFile, consoleLibrary, scriptLibrary, prefix,
  prefixOptions,
} from "./toolchain.mjs";

const [top, out, jobsArgument] = process.argv.slice(2).map((a, i) => (i < 2 ? path.resolve(a) : a));
const jobs = Math.max(1, Number(jobsArgument) || os.availableParallelism());
const started = Date.now();
const rel = (f) => path.relative(top, f);
const cache = process.env.WEB_CACHE ? path.resolve(process.env.WEB_CACHE) : path.join(out, "web-cache");
fs.mkdirSync(cache, { recursive: true });
// The compiler, with the C++ runtime (built once, then kept in the cache),
// and what names it in the cache's keys.
let compiler;
try {
  compiler = compilerPackage(path.join(out, "compiler"), runtime(cache, jobs));
} catch (e) {
  console.error(e.message);
  process.exit(1);
}
const compilerId = compilerKey(compiler);

// The compilers, started when the first job needs one.
const threads = [];
const idle = [];
const queue = [];
let jobIds = 0;
const waiting = new Map();
function thread() {
  const worker = new Worker(new URL("clang_thread.mjs", import.meta.url), { workerData: { compiler } });
  worker.on("message", (m) => {
    const done = waiting.get(m.id);
    waiting.delete(m.id);
    idle.push(worker);
    pump();
    done(m);
  });
  worker.on("error", (e) => {
    console.error("a compiler thread failed: " + (e.stack || e));
    process.exit(1);
  });
  threads.push(worker);
  return worker;
}
function pump() {
  while (queue.length > 0 && (idle.length > 0 || threads.length < jobs)) {
    const worker = idle.pop() || thread();
    const job = queue.shift();
    waiting.set(job.id, job.done);
    worker.postMessage(job.message);
  }
}
const hashOf = (...parts) => {
  const hash = crypto.createHash("sha256");
  const add = (p) => {
    if (p instanceof Uint8Array || typeof p === "string") hash.update(p);
    else for (const [k, v] of Object.entries(p).sort(([a], [b]) => (a < b ? -1 : 1))) {
      hash.update("\0" + k + "\0");
      add(v);
    }
    hash.update("\0");
  };
  parts.forEach(add);
  return hash.digest("hex").slice(0, 32);
};

let ran = 0;
// Runs `tool` once over `files` for the file `output`, or takes it from the
// cache when the same run was made before (over the same files, or those
// that `key` stands for).
async function made(tool, args, files, output, what, key = hashOf(compilerId, tool, args.join("\0"), files)) {
  const kept = path.join(cache, key + path.extname(output));
  if (fs.existsSync(kept)) return fs.readFileSync(kept);
  const id = ++jobIds;
  const answer = await new Promise((done) => {
    queue.push({ id, done, message: { id, tool, args, files, outputs: [output] } });
    pump();
  });
  if (answer.messages) process.stderr.write(answer.messages);
  if (!answer.ok || !answer.files[output]) throw new Error(`${what}: ${tool} failed`);
  ran++;
  // Written whole under a name of its own, then renamed: two builds that
  // share the cache never read half a file.
  const part = `${kept}.${process.pid}.part`;
  fs.writeFileSync(part, answer.files[output]);
  fs.renameSync(part, kept);
  return Buffer.from(answer.files[output]);
}

// A file written only when its bytes changed, so that its time says when
// it last changed.
function put(file, bytes) {
  if (fs.existsSync(file) && Buffer.compare(fs.readFileSync(file), bytes) === 0) return;
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, bytes);
}

function copyOf(file, name = rel(file)) {
  const copy = compiledCopy(name, fs.readFileSync(file, "utf8"));
  if (copy.error) throw new Error(`${name}:${copy.error.line}: not Windows-1251: ${copy.error.letter}`);
  return copy.bytes;
}

// A tree of files for the compiler: {"a/b.h": bytes} as nested folders.
function tree(flat) {
  const root = {};
  for (const [name, bytes] of Object.entries(flat)) {
    let node = root;
    const names = name.split("/");
    for (const n of names.slice(0, -1)) node = node[n] ??= {};
    node[names.at(-1)] = bytes;
  }
  return root;
}

// The console layer: its headers, Windows-1251 like the build's copies,
// under their places in console/ (the includes name the room,
// "core/backend.h"; the programs' headers are in include/).
const layer = path.join(top, "console");
const libraries = Object.fromEntries(
  execFileSync("cmake", ["-P", path.join(top, "tools", "console_sources.cmake")], { encoding: "utf8" })
    .split("\n").filter(Boolean).map((line) => {
      const [name, sources] = line.split("|");
      return [name, sources.split(" ").filter(Boolean)];
    }));
const walk = (dir) => fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
  e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
const layerHeaders = {};
for (const f of walk(layer)) if (f.endsWith(".h")) layerHeaders[rel(f)] = copyOf(f);
const layerIncludes = ["-I", "console", "-I", "console/include"];

const layerObject = (source) => {
  const file = path.join(layer, source);
  const name = rel(file);
  const object = source.replace(/\//g, "_").replace(/\.cpp$/, ".o");
  const files = tree({ ...layerHeaders, [name]: copyOf(file) });
  return made("clang", ["clang++", ...layerOptions, ...layerIncludes, name, "-o", object], files, object, name)
    .then((bytes) => [object, bytes]);
};
const archive = async (name, parts) => {
  const objects = Object.fromEntries(await Promise.all(parts.map(layerObject)));
  return made("llvm", ["ar", "rcs", name, ...Object.keys(objects)], objects, name, name);
};
const shared = [...libraries.console_core, ...libraries.console_common];
const webLibrary = archive(consoleLibrary, [...shared, ...libraries.console_web]);
const twinLibrary = archive(scriptLibrary, [...shared, ...libraries.console_script]);

// The lessons' headers as the page's compiler has them (include/).
const publicDir = path.join(layer, "include");
const publicHeaders = {};
for (const f of fs.readdirSync(publicDir).sort())
  if (f.endsWith(".h")) publicHeaders[f] = copyOf(path.join(publicDir, f));

// Each program's sources, by their names in their folder, as the page's
// editor has them; its objects compiled as the page compiles them, with the
// lessons' precompiled header of the page (compiler_files.mjs, kept in
// OUT/prefix-header/ for the site's copy of it).
const { programs } = createRequire(import.meta.url)("../programs.js").lessons(out);
const texts = programs.flatMap((p) => p.sources.map((s) => fs.readFileSync(path.join(p.dir, s), "utf8")));
const prefixFiles = precompiled(prefixHeader(texts, Object.keys(publicHeaders)), publicHeaders,
  path.join(out, "prefix-header"), compiler);
const objectsOf = new Map(); // one compile of each source, whatever programs share it
async function lessonObjects(program) {
  const dir = program.dir;
  const copies = Object.fromEntries(program.sources.map((s) => [s, copyOf(path.join(dir, s), s)]));
  const pch = await prefixFiles;
  const files = { include: publicHeaders, [prefix.folder]: pch, ...copies };
  const pchKey = hashOf(pch);
  return Promise.all(program.sources.filter((s) => /\.(c|cc|cpp)$/.test(s)).map((source) => {
    const object = source.replace(/\.[^.]*$/, ".o");
    const args = ["clang++", ...lessonOptions, ...lessonIncludes, ...prefixOptions, source, "-o", object];
    const key = hashOf(compilerId, "clang", args.join("\0"), { include: publicHeaders, pch: pchKey, ...copies });
    if (!objectsOf.has(key))
      objectsOf.set(key, made("clang", args, files, object, rel(path.join(dir, source)), key).then((b) => [object, b]));
    return objectsOf.get(key);
  }));
}

async function link(program) {
  const objects = Object.fromEntries(await lessonObjects(program));
  const names = Object.keys(objects);
  const bin = path.join(out, "bin");
  await Promise.all([[consoleLibrary, webLibrary, ""], [scriptLibrary, twinLibrary, "_scripted"]].map(
    async ([library, bytes, suffix]) => {
      const output = programFile(program.name + suffix);
      const wasm = await made("clang", ["clang++", ...linkArguments(names, library, output)],
        { ...objects, [library]: await bytes }, output, output);
      put(path.join(bin, output), wasm);
    }));
}

try {
  await Promise.all(programs.map(link));
  // The layer for the page's compiler.
  const forPage = path.join(out, "wasi-console");
  put(path.join(forPage, consoleLibrary), await webLibrary);
  fs.rmSync(path.join(forPage, "include"), { recursive: true, force: true });
  for (const [name, bytes] of Object.entries(publicHeaders)) put(path.join(forPage, "include", name), bytes);
} catch (e) {
  console.error(e.message);
  process.exitCode = 1;
} finally {
  await Promise.all(threads.map((t) => t.terminate()));
}
if (!process.exitCode)
  console.log(`web programs: ${programs.length} programs and their twins, ${ran} compiler runs ` +
    `(${threads.length} at a time), in ${((Date.now() - started) / 1000).toFixed(1)} s`);
