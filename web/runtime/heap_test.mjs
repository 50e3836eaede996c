// node web/runtime/heap_test.mjs BUILD-WEB
// The page's new and delete (console/backends/web/heap.cpp) as a program
// meets them: the probe console/testing/heap_probe.cpp, compiled and
// linked as the page compiles a lesson (web/compile/toolchain.mjs, with the
// console library of BUILD-WEB/wasi-console/), run by the page's runtime
// (program.mjs) once for each mistake: each must stop the program with
// its words on standard error and the cause "heap", and nothing of the
// program may run on; a program that releases everything ends with no
// figures of what it kept, one that keeps blocks with their count and
// bytes. Closes with "heap: N passed, M failed".
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { loadCompiler } from "../compile/cxx_runtime.mjs";
import { runProgram } from "./program.mjs";
import { lessonOptions, lessonIncludes, linkArguments } from "../compile/toolchain.mjs";

const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const built = path.resolve(process.argv[2] || "build-web");
const layer = path.join(built, "wasi-console");

// What each run is told, and how it must end: the words on standard error
// (its first line) and the cause, or its output and what it kept.
const DOUBLE = "free(): double free detected in tcache 2";
const cases = [
  ["double_small", { words: DOUBLE }],
  ["double_large", { words: "double free or corruption (!prev)" }],
  ["double_aligned", { words: DOUBLE }],
  ["stack", { words: "double free or corruption (out)" }],
  ["static", { words: "free(): invalid pointer" }],
  ["inside_count", { words: "munmap_chunk(): invalid pointer" }],
  ["inside_plain", { words: "free(): invalid pointer" }],
  ["string_array", { words: "munmap_chunk(): invalid pointer" }],
  ["scalar_of_array", { words: "delete of a block obtained by new[]: it is released by delete[]" }],
  ["array_of_scalar", { words: "delete[] of a block obtained by new: it is released by delete" }],
  ["past_small", { words: "free(): invalid pointer" }],
  ["past_large", { words: "double free or corruption (!prev)" }],
  ["within_slack", { output: "slack passed\nran on\n", leaks: null }],
  ["leak", { output: "1 y 100 1000\nran on\n", leaks: { blocks: 2, bytes: 41 } }],
  ["held_at_exit", { output: "3 0 1\nran on\n", leaks: { blocks: 1, bytes: 8 } }],
  ["churn", { output: "misaligned 0\nran on\n", leaks: null }],
  // An uncaught std::bad_alloc: the C++ library's words, then abort.
  ["too_big", { output: "nothrow null\n", cause: "exception", library: "uncaught exception of type std::bad_alloc" }],
];

let passed = 0, failed = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (ok) passed++;
  else failed++;
}

// The page's compiler as the site build made it (BUILD-WEB/compiler/: the
// npm clang with the C++ runtime that has exceptions).
async function compile() {
  const { runClang } = await loadCompiler(path.join(built, "compiler"));
  const include = {};
  for (const f of fs.readdirSync(path.join(layer, "include"))) include[f] = fs.readFileSync(path.join(layer, "include", f));
  const files = {
    include, "libconsole.a": fs.readFileSync(path.join(layer, "libconsole.a")),
    "heap_probe.cpp": fs.readFileSync(path.join(top, "console/testing/heap_probe.cpp")),
  };
  const quiet = { stdout: () => {}, stderr: (b) => b && process.stderr.write(b), fetchProgress: () => {} };
  let out = await runClang(["clang++", ...lessonOptions, ...lessonIncludes, "heap_probe.cpp", "-o", "heap_probe.o"], files, quiet);
  files["heap_probe.o"] = out["heap_probe.o"];
  out = await runClang(["clang++", ...linkArguments(["heap_probe.o"], "libconsole.a", "heap_probe.wasm")], files, quiet);
  return WebAssembly.compile(out["heap_probe.wasm"]);
}

async function run(module, input) {
  const bytes = new TextEncoder().encode(input + "\n");
  let at = 0, output = "", error = "";
  const decoder = new TextDecoder();
  const host = {
    terminal: false,
    conWrite: (b) => (output += decoder.decode(b)),
    conError: (b) => (error += decoder.decode(b)),
    conRead(size) {
      const part = bytes.subarray(at, at + size);
      at += part.length;
      return part.slice();
    },
    conKey: () => 10, sleep: () => {}, conTone: () => {}, conSound: () => {},
  };
  const started = performance.now();
  const end = await runProgram(module, host);
  return { end, output, error, ms: performance.now() - started };
}

const module = await compile();
for (const [mode, want] of cases) {
  const { end, output, error, ms } = await run(module, mode);
  const said = JSON.stringify({ end, output, error });
  if (want.words) {
    check(end.cause === "heap" && end.signal === 6 && error === want.words + "\n" && !output.includes("ran on"),
      `${mode}: stopped with "${want.words}": ${said}`);
  } else if (want.cause) {
    check(end.cause === want.cause && output === want.output && error.includes(want.library),
      `${mode}: ends as ${want.cause} after "${want.output.trim()}": ${said}`);
  } else {
    check(end.code === 0 && output === want.output && error === "" &&
      JSON.stringify(end.leaks || null) === JSON.stringify(want.leaks),
    `${mode}: runs to its end, keeping ${want.leaks ? want.leaks.blocks + " blocks" : "nothing"}: ${said}` +
      (mode === "churn" ? ` (${Math.round(ms)} ms)` : ""));
  }
}
console.log(`heap: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
