// The page's compiler with C++ exceptions. The WebAssembly clang of npm
// (@yowasp/clang) ships a C++ library built without them; cxx_runtime.sh
// builds LLVM's libc++, libc++abi and libunwind with WebAssembly exception
// handling, and this module puts them in the place of the compiler's own:
//   runtime(cache)          the built headers and libraries, kept in the
//                           cache under the hash of what they are made of
//                           (the script with its pinned source version,
//                           and the npm compiler's resources);
//   withRuntime(tar, dir)   the compiler's resources tar with the built
//                           headers (include/c++/v1/) and libraries
//                           (lib/wasm32-wasip1/) in place of its own;
//   compilerPackage(...)    a folder that is the npm package's gen/ with
//                           those resources, whose bundle.js a build
//                           imports as it would @yowasp/clang.
// The site build compiles every program with that package, and the page's
// compiler folder is cut from the same resources (compiler_files.mjs), so
// a program built at site build time and one built in the page have the
// same headers and libraries.
import fs from "node:fs";
import path from "node:path";
import crypto from "node:crypto";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import { fileURLToPath, pathToFileURL } from "node:url";

const require = createRequire(import.meta.url);
// The npm package's own files: its module, wasm files and resources tar.
export const npmPackage = path.dirname(require.resolve("@yowasp/clang"));
const resourcesName = "llvm-resources.tar";
const script = fileURLToPath(new URL("cxx_runtime.sh", import.meta.url));

const digest = (...parts) => {
  const hash = crypto.createHash("sha256");
  for (const p of parts) hash.update(p).update("\0");
  return hash.digest("hex");
};

// What the built runtime stands in for, by its name in the resources tar.
const replaced = (name) => name.startsWith("include/c++/v1/") ||
  /^lib\/wasm32-wasip1\/(libc\+\+\.a|libc\+\+abi\.a|libc\+\+experimental\.a|libunwind\.a|libc\+\+\.modules\.json)$/.test(name);

// The folder of the built runtime in `cache`, built first when it is not
// there (about half a minute, and the source's download on a first build;
// the downloaded source package is kept in the cache too). `jobs`: the
// build's parallel jobs.
export function runtime(cache, jobs) {
  const text = fs.readFileSync(script, "utf8");
  const version = text.match(/^version=(.*)$/m)[1];
  const key = digest(version, text, fs.readFileSync(path.join(npmPackage, resourcesName))).slice(0, 16);
  const folder = path.join(cache, "cxx-runtime-" + key);
  if (!fs.existsSync(path.join(folder, "lib", "wasm32-wasip1", "libunwind.a"))) {
    fs.mkdirSync(cache, { recursive: true });
    const started = Date.now();
    try {
      execFileSync("bash", [script, folder, path.join(npmPackage, resourcesName), path.join(cache, "llvm-source-package")],
        { stdio: "inherit", env: { ...process.env, CXX_RUNTIME_JOBS: String(jobs || 1) } });
    } catch (e) {
      throw new Error(`the C++ runtime with exceptions did not build (${path.relative(process.cwd(), script)}: ${e.status ?? e.signal})`);
    }
    console.log(`the C++ runtime with exceptions: built in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
  return folder;
}

// The files under `dir`, by their paths relative to it, sorted.
const walk = (dir, under = "") => fs.readdirSync(path.join(dir, under), { withFileTypes: true })
  .sort((a, b) => (a.name < b.name ? -1 : 1))
  .flatMap((e) => (e.isDirectory() ? walk(dir, path.posix.join(under, e.name)) : [path.posix.join(under, e.name)]));

// A tar header of the ustar format (the compiler reads the name field
// alone, so a name must fit its 100 bytes), for a file of `size` bytes or
// a folder.
function tarHeader(name, size, folder) {
  if (Buffer.byteLength(name) >= 100) throw new Error(`${name}: too long a name for the compiler's resources`);
  const head = Buffer.alloc(512);
  const field = (at, length, text) => head.write(text, at, length, "latin1");
  const octal = (at, length, n) => field(at, length, n.toString(8).padStart(length - 1, "0") + "\0");
  field(0, 100, name);
  octal(100, 8, folder ? 0o755 : 0o644);
  octal(108, 8, 0);
  octal(116, 8, 0);
  octal(124, 12, size);
  octal(136, 12, 0);
  field(156, 1, folder ? "5" : "0");
  field(257, 6, "ustar\0");
  field(263, 2, "00");
  field(148, 8, "        ");
  let sum = 0;
  for (const b of head) sum += b;
  field(148, 8, sum.toString(8).padStart(6, "0") + "\0 ");
  return head;
}

// The resources `tar` with the runtime built in `dir` in the place of the
// compiler's C++ headers and libraries: the tar's other entries as they
// are, in their order, then the runtime's folders and files.
export function withRuntime(tar, dir) {
  const kept = [];
  const folders = new Set();
  for (let at = 0; at + 512 <= tar.length;) {
    const head = tar.subarray(at, at + 512);
    if (head[0] === 0) break;
    const name = head.subarray(0, 100).toString("latin1").replace(/\0.*$/s, "").replace(/\/$/, "");
    const size = parseInt(head.subarray(124, 136).toString("latin1").replace(/\0.*$/s, "").trim() || "0", 8);
    const length = 512 + Math.ceil(size / 512) * 512;
    if (replaced(name)) {
      at += length;
      continue;
    }
    if (head[156] === 0x35) folders.add(name);
    kept.push(tar.subarray(at, at + length));
    at += length;
  }
  const added = [];
  for (const file of walk(dir)) {
    const parents = [];
    for (let d = path.posix.dirname(file); d !== "." && !folders.has(d); d = path.posix.dirname(d)) parents.unshift(d);
    for (const d of parents) {
      folders.add(d);
      added.push(tarHeader(d, 0, true));
    }
    const bytes = fs.readFileSync(path.join(dir, file));
    added.push(tarHeader(file, bytes.length, false), bytes, Buffer.alloc((512 - (bytes.length % 512)) % 512));
  }
  return Buffer.concat([...kept, ...added, Buffer.alloc(1024)]);
}

// A file written only when its bytes changed.
function put(file, bytes) {
  if (fs.existsSync(file) && Buffer.compare(fs.readFileSync(file), bytes) === 0) return;
  fs.writeFileSync(file + ".part", bytes);
  fs.renameSync(file + ".part", file);
}

// The compiler with the runtime, in `folder`: the npm package's bundle.js
// copied (it finds its files beside itself), its wasm files linked to, and
// the resources with the runtime. Returns the folder.
export function compilerPackage(folder, runtimeFolder) {
  fs.mkdirSync(folder, { recursive: true });
  for (const f of fs.readdirSync(npmPackage)) {
    const from = path.join(npmPackage, f);
    const to = path.join(folder, f);
    if (f.endsWith(".wasm")) {
      if (fs.existsSync(to) && fs.realpathSync(to) === fs.realpathSync(from)) continue;
      fs.rmSync(to, { force: true });
      fs.symlinkSync(from, to);
    } else if (f.endsWith(".js")) put(to, fs.readFileSync(from));
  }
  put(path.join(folder, resourcesName), withRuntime(fs.readFileSync(path.join(npmPackage, resourcesName)), runtimeFolder));
  return folder;
}

// The compiler's module in `folder` (runClang, runLLVM, Exit).
export const loadCompiler = (folder) => import(pathToFileURL(path.join(folder, "bundle.js")).href);

// What names this compiler in a cache key: its module and its resources.
export const compilerKey = (folder) =>
  digest(fs.readFileSync(path.join(folder, "bundle.js")), fs.readFileSync(path.join(folder, resourcesName)));
