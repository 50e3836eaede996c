// Compiles the console layer for wasm32-wasi with the WebAssembly clang
// (the one the page runs) into OUT/libconsole.a, and writes OUT/include/
// with the headers the lessons include, for the page's compiler; done again
// only when a file of the layer changed (OUT/stamp). The web
// backend is the one the prebuilt programs use (web.cpp, web_streams.cpp),
// its page functions imported from the run worker (console/backends/wasi/).
import fs from "node:fs";
import path from "node:path";
import crypto from "node:crypto";
import { runClang, runLLVM } from "@yowasp/clang";
import { compiledCopy } from "./cp1251.mjs";
import { layerOptions, consoleLibrary } from "./toolchain.mjs";

export async function buildConsole(top, out) {
  const layer = path.join(top, "console");

  // The layer's parts as the web build links them (console/CMakeLists.txt):
  // the shared ones, the streams of WebAssembly and the web backend, but no
  // sound files (the page reads and plays them).
  const parts = [
    "text/cp1251.cpp", "core/commands.cpp", "core/input.cpp", "core/budget.cpp", "core/palette.cpp",
    "core/escapes.cpp", "core/backend_common.cpp", "sound/sound_path.cpp", "posix/platform.cpp",
    "core/console.cpp", "text/streams_install.cpp", "text/transcode.cpp",
    "backends/web/streams.cpp", "backends/web/web.cpp", "backends/escapes/screen.cpp",
  ];

  function walk(dir) {
    return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
      e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
  }
  const files = walk(layer);
  const hash = crypto.createHash("sha256");
  for (const f of files.sort()) hash.update(f + "\0" + fs.readFileSync(f) + "\0");
  for (const f of ["toolchain.mjs", "cp1251.mjs", "build_console.mjs"]) hash.update(fs.readFileSync(new URL(f, import.meta.url)));
  const stamp = hash.digest("hex");
  const stampFile = path.join(out, "stamp");
  if (fs.existsSync(stampFile) && fs.readFileSync(stampFile, "utf8") === stamp) return;

  // The layer's files under their places in console/, Windows-1251 like
  // the build's copies; the includes name the room ("core/backend.h"), the
  // programs' headers are in include/, and the wasi folder's emscripten.h
  // comes first.
  const tree = {};
  const rel = (f) => path.relative(top, f);
  const put = (file, bytes) => {
    let node = tree;
    const names = rel(file).split("/");
    for (const n of names.slice(0, -1)) node = node[n] ??= {};
    node[names.at(-1)] = bytes;
  };
  const copyOf = (file) => {
    const made = compiledCopy(rel(file), fs.readFileSync(file, "utf8"));
    if (made.error) throw new Error(`${rel(file)}:${made.error.line}: not Windows-1251: ${made.error.letter}`);
    return made.bytes;
  };
  for (const f of files) if (/\.(h|cpp)$/.test(f)) put(f, copyOf(f));
  const includeDirs = [path.join(layer, "backends", "wasi"), layer, path.join(layer, "include")];

  const includes = includeDirs.flatMap((d) => ["-I", rel(d)]);
  const objects = {};
  const started = Date.now();
  for (const name of parts) {
    const source = path.join(layer, name);
    const object = name.replace(/\//g, "_").replace(/\.cpp$/, ".o");
    let messages = "";
    const collect = (bytes) => { if (bytes) messages += new TextDecoder().decode(bytes); };
    try {
      const result = await runClang(["clang++", ...layerOptions, ...includes, rel(source), "-o", object],
        tree, { stdout: collect, stderr: collect, fetchProgress: () => {} });
      objects[object] = result[object];
    } catch (e) {
      throw new Error(`${rel(source)} does not compile for wasm32-wasi:\n${messages}${e.message}`);
    }
    if (messages) process.stderr.write(messages);
  }
  const archived = await runLLVM(["ar", "rcs", consoleLibrary, ...Object.keys(objects)], objects,
    { stdout: null, stderr: (b) => b && process.stderr.write(b) });
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, consoleLibrary), archived[consoleLibrary]);

  // The lessons include only the layer's public headers (console.h, ...).
  const publicDir = path.join(layer, "include");
  fs.rmSync(path.join(out, "include"), { recursive: true, force: true });
  fs.mkdirSync(path.join(out, "include"));
  for (const f of fs.readdirSync(publicDir))
    if (f.endsWith(".h")) fs.writeFileSync(path.join(out, "include", f), copyOf(path.join(publicDir, f)));
  fs.writeFileSync(stampFile, stamp);
  console.log(`console layer for the page: ${parts.length} parts in ${((Date.now() - started) / 1000).toFixed(1)} s`);
}
