// The compiler's files in the site, as the compile worker loads them, in two
// folders named by their contents (a new build that changes a file changes
// its folder's name, so a browser may keep a folder for ever):
//   assets/compiler-HASH/  the WebAssembly clang of npm (its module and
//     wasm files) with its resources cut down to what a compile for
//     wasm32-wasi reads: the C and C++ library headers, the clang headers
//     they include, and the libraries and start file a link reads;
//   assets/library-HASH/   the console layer as the page links it
//     (libconsole.a), its headers (include/), and the precompiled header
//     of what the lessons include (pch/), made with the page's compiler and
//     options.
import fs from "node:fs";
import path from "node:path";
import crypto from "node:crypto";
import { lessonOptions, lessonIncludes, consoleLibrary, prefix } from "./toolchain.mjs";
import { loadCompiler, compilerKey } from "./cxx_runtime.mjs";

const digest = (parts) => {
  const hash = crypto.createHash("sha256");
  for (const p of parts) hash.update(p).update("\0");
  return hash.digest("hex");
};

// What of the npm package's resources (a tar mounted at /usr) a page
// compile and link read: the libc++ headers (but its frozen C++03 copy:
// the lessons are C++17), the wasm32-wasi C headers, the freestanding
// headers of clang that those include, and the link's inputs. Not the
// headers of other targets (CUDA, HIP, OpenCL, x86 and the like), the
// sanitizers', the module sources or the shared libraries.
const keptClangHeaders = new RegExp(
  "^include/(__stddef_|__stdarg_|__float_|(float|inttypes|iso646|limits|ptrauth|stdalign|stdarg|" +
    "stdatomic|stdbool|stddef|stdint|stdnoreturn|tgmath|varargs|stdckdint)\\.h$)");
export function keptResource(name) {
  if (name.startsWith("include/c++/v1/")) return !/^include\/c\+\+\/v1\/(__cxx03\/|libcxx\.imp$|module\.modulemap$)/.test(name);
  if (name.startsWith("include/wasm32-wasip1/")) return true;
  if (/^include\/[^/]+$/.test(name)) return keptClangHeaders.test(name);
  return /^lib\/wasm32-wasip1\/(crt1-command\.o|libc\.a|libc\+\+\.a|libc\+\+abi\.a|libunwind\.a)$/.test(name) ||
    name === "lib/wasm32-unknown-wasip1/libclang_rt.builtins.a";
}

// The tar's entries (512-byte headers, the data in whole blocks) that `keep`
// takes, and the folders above them, in their order: a new tar.
export function filterTar(tar, keep) {
  const entries = [];
  for (let at = 0; at + 512 <= tar.length;) {
    const head = tar.subarray(at, at + 512);
    if (head[0] === 0) break;
    const name = head.subarray(0, 100).toString("latin1").replace(/\0.*$/s, "");
    const size = parseInt(head.subarray(124, 136).toString("latin1").replace(/\0.*$/s, "").trim() || "0", 8);
    const length = 512 + Math.ceil(size / 512) * 512;
    entries.push({ name: name.replace(/\/$/, ""), folder: head[156] === 0x35, bytes: tar.subarray(at, at + length) });
    at += length;
  }
  const folders = new Set();
  const files = entries.filter((e) => !e.folder && keep(e.name));
  for (const f of files)
    for (let d = path.posix.dirname(f.name); d !== "."; d = path.posix.dirname(d)) folders.add(d);
  const kept = entries.filter((e) => (e.folder ? folders.has(e.name) : files.includes(e)));
  return Buffer.concat([...kept.map((e) => e.bytes), Buffer.alloc(1024)]);
}

// Writes the folder `name`-HASH under `assets` with `files` ({relative
// path: bytes}); returns the folder's name. An older folder of that name
// goes.
function contentFolder(assets, name, files) {
  const hash = digest(Object.entries(files).sort(([a], [b]) => (a < b ? -1 : 1)).flat()).slice(0, 16);
  const folder = `${name}-${hash}`;
  for (const old of fs.readdirSync(assets))
    if (old.startsWith(name + "-")) fs.rmSync(path.join(assets, old), { recursive: true, force: true });
  for (const [file, bytes] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(assets, folder, file)), { recursive: true });
    fs.writeFileSync(path.join(assets, folder, file), bytes);
  }
  return folder;
}

// The largest file a static host takes is 25 MB on many (a school's, a
// free one). A file of the compiler over `partBytes` is written in parts,
// NAME.part0, NAME.part1 and so on, each `partBytes` but the last, which
// the compile worker fetches and joins as they stream in; the whole file
// is not in the site.
export const partBytes = 20 * 1024 * 1024;
export function inParts(name, bytes) {
  if (bytes.length <= partBytes) return { [name]: bytes };
  const parts = {};
  for (let at = 0, i = 0; at < bytes.length; at += partBytes, i++)
    parts[`${name}.part${i}`] = bytes.subarray(at, at + partBytes);
  return parts;
}

// The compiler's folder from the compiler package in `gen` (the npm one
// with the C++ runtime of cxx_runtime.mjs): its module and wasm files as
// npm has them (in parts where large), beside its module as it expects,
// and the resources cut down. Returns the folder's name and the files in
// parts: {NAME: number of parts}.
export function writeCompiler(assets, gen) {
  const files = {};
  const split = {};
  for (const f of fs.readdirSync(gen)) {
    let bytes;
    if (/\.(js|wasm)$/.test(f)) bytes = fs.readFileSync(path.join(gen, f));
    else if (f.endsWith("-resources.tar")) bytes = filterTar(fs.readFileSync(path.join(gen, f)), keptResource);
    else continue;
    const parts = inParts(f, bytes);
    Object.assign(files, parts);
    if (!parts[f]) split[f] = Object.keys(parts).length;
  }
  return { folder: contentFolder(assets, "compiler", files), split };
}

// The header that the precompiled one is made of: the standard headers
// that `sources` include, then the layer's own headers, in that order.
export function prefixHeader(sources, layerHeaders) {
  const standard = new Set();
  for (const text of sources) for (const m of text.matchAll(/^\s*#\s*include\s*<([^>]+)>/gm)) standard.add(m[1]);
  return [...[...standard].sort().map((h) => `<${h}>`), ...layerHeaders.map((h) => `"${h}"`)]
    .map((h) => `#include ${h}\n`).join("");
}

// The precompiled header of `header` over the layer's headers, made with the
// page's options (and kept in `cache` while they and the compiler are the
// same): the tree of its folder, for the compiler's virtual files. `gen`:
// the compiler package's folder.
export async function precompiled(header, headers, cache, gen) {
  const key = digest([compilerKey(gen), header, ...lessonOptions, ...lessonIncludes,
    ...Object.entries(headers).flat()]);
  const kept = path.join(cache, key + ".pch");
  if (!fs.existsSync(kept)) {
    const started = Date.now();
    let messages = "";
    const collect = (bytes) => { if (bytes) messages += new TextDecoder().decode(bytes); };
    const out = prefix.folder + "/" + prefix.built;
    let result;
    try {
      const { runClang } = await loadCompiler(gen);
      result = await runClang(["clang++", ...lessonOptions, ...lessonIncludes, "-x", "c++-header",
        prefix.folder + "/" + prefix.header, "-o", out],
      { include: headers, [prefix.folder]: { [prefix.header]: header } },
      { stdout: collect, stderr: collect, fetchProgress: () => {} });
    } catch (e) {
      throw new Error(`the lessons' precompiled header does not build:\n${messages}${e.message}`);
    }
    fs.mkdirSync(cache, { recursive: true });
    fs.writeFileSync(kept + ".part", result[prefix.folder][prefix.built]);
    fs.renameSync(kept + ".part", kept);
    console.log(`the lessons' precompiled header: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
  return { [prefix.header]: header, [prefix.built]: fs.readFileSync(kept) };
}

// The library's folder from the layer built in `layer` (libconsole.a and
// include/), with the precompiled header of what `sources` include, made
// by the compiler package in `gen`.
export async function writeLibrary(assets, layer, sources, cache, gen) {
  const headers = {};
  for (const h of fs.readdirSync(path.join(layer, "include")).sort())
    headers[h] = fs.readFileSync(path.join(layer, "include", h));
  const header = prefixHeader(sources, Object.keys(headers));
  const pch = await precompiled(header, headers, cache, gen);
  const files = { [consoleLibrary]: fs.readFileSync(path.join(layer, consoleLibrary)),
    "include.json": JSON.stringify(Object.keys(headers)) };
  for (const [h, bytes] of Object.entries(headers)) files["include/" + h] = bytes;
  for (const [f, bytes] of Object.entries(pch)) files[prefix.folder + "/" + f] = bytes;
  return contentFolder(assets, "library", files);
}
