// node web/runtime/run_test.mjs BUILD-WEB
// One run of a program as the page makes it, under Node: the page's side
// (run.mjs) and its worker (worker.mjs, in a worker thread that stands in
// for the page's Web Worker), over the real channel, with a C++ program
// built by the page's compiler against the console layer of
// BUILD-WEB/wasi-console/. What it checks: every call the program makes
// of the page reaches the console under the contract's name
// (contract.mjs) with its arguments, and the answers get back to the
// program; the program's output waits while the page has a window of it
// still to draw; and the run's handle: stop() ends the run at once, and
// after it nothing of that run (its queued output, its end) reaches the
// console.
// Closes with "run: N passed, M failed".
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Worker, isMainThread, parentPort } from "node:worker_threads";

const here = fileURLToPath(import.meta.url);

// A worker thread as run.mjs meets a Web Worker.
class ThreadWorker {
  constructor() {
    this.thread = new Worker(here);
    this.thread.on("message", (data) => this.onmessage && this.onmessage({ data }));
    this.thread.on("error", (e) => this.onerror && this.onerror(e));
  }
  postMessage(m, transfer) {
    this.thread.postMessage(m, transfer);
  }
  terminate() {
    this.thread.terminate();
  }
}

async function main() {
  const { loadCompiler } = await import("../compile/cxx_runtime.mjs");
  const { lessonOptions, lessonIncludes, linkArguments } = await import("../compile/toolchain.mjs");
  const { startRun } = await import("./run.mjs");
  const built = path.resolve(process.argv[2] || "build-web");
  const layer = path.join(built, "wasi-console");

  let passed = 0, failed = 0;
  const check = (ok, what) => {
    console.log((ok ? "ok   " : "FAIL ") + what);
    if (ok) passed++;
    else failed++;
  };
  const decode = (b) => new TextDecoder().decode(b);
  const encode = (s) => new TextEncoder().encode(s);
  const later = (ms, value) => new Promise((resolve) => setTimeout(() => resolve(value), ms));

  // A program that meets every page function once; told "loop", it then
  // prints without end.
  const source = `#include <chrono>
#include <iostream>
#include <string>
#include "console.h"
int main() {
  std::string name;
  std::cout << "name? ";
  std::getline(std::cin, name);
  if (name == "work") {
    std::cout << "Working..." << std::endl;
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {}
    return 4;
  }
  int key = _getch();
  Beep(440, 30);
  PlaySoundA("ding.wav", nullptr, SND_ASYNC);
  std::cerr << "to stderr\\n";
  std::cout << "hi " << name << " " << key << std::endl;
  if (name == "loop")
    for (long i = 0;; ++i) std::cout << "line " << i << "\\n";
  return 3;
}
`;
  const { runClang } = await loadCompiler(path.join(built, "compiler"));
  const include = {};
  for (const f of fs.readdirSync(path.join(layer, "include"))) include[f] = fs.readFileSync(path.join(layer, "include", f));
  const files = { include, "libconsole.a": fs.readFileSync(path.join(layer, "libconsole.a")), "calls.cpp": source };
  const quiet = { stdout: () => {}, stderr: (b) => b && process.stderr.write(b), fetchProgress: () => {} };
  let out = await runClang(["clang++", ...lessonOptions, ...lessonIncludes, "calls.cpp", "-o", "calls.o"], files, quiet);
  files["calls.o"] = out["calls.o"];
  out = await runClang(["clang++", ...linkArguments(["calls.o"], "libconsole.a", "calls.wasm")], files, quiet);
  const module = await WebAssembly.compile(out["calls.wasm"]);

  // A console that keeps every call in order, the bytes as text, and
  // answers as the page does: with promises, a little later.
  function recorder(line) {
    const calls = [];
    const keep = (name) => (...args) => calls.push([name, ...args.map((a) => (a instanceof Uint8Array ? decode(a) : a))]);
    const con = {
      conWrite: keep("conWrite"),
      conError: keep("conError"),
      conRead: (size) => (keep("conRead")(size), later(5, encode(line + "\n"))),
      conKey: () => (keep("conKey")(), later(5, 65)),
      conTone: (hz, ms) => (keep("conTone")(hz, ms), later(ms, 0)),
      conSound: keep("conSound"),
      onExit: keep("onExit"),
      onFault: keep("onFault"),
    };
    return { con, calls };
  }

  // Every call by its name and arguments, in the program's order.
  {
    const { con, calls } = recorder("Ada");
    const run = startRun(new ThreadWorker(), con, { module, files: {} });
    const how = await Promise.race([run.ended, later(20000, "not ended")]);
    const names = calls.map(([name]) => name);
    const output = calls.filter(([n]) => n === "conWrite").map(([, t]) => t).join("");
    const first = (name) => calls.find(([n]) => n === name);
    check(how.code === 3 && JSON.stringify(first("onExit")) === '["onExit",3,null]' && names.at(-1) === "onExit",
      "the run ends with the program's status, told once and last: " + JSON.stringify(how) + " " + JSON.stringify(names.slice(-2)));
    check(output === "name? hi Ada 65\n", "the output, with the line read and the key's byte: " + JSON.stringify(output));
    const order = names.filter((n, i) => n !== names[i - 1] || n !== "conWrite");
    check(JSON.stringify(order) === '["conWrite","conRead","conKey","conTone","conSound","conError","conWrite","onExit"]',
      "each page function under its own name, in the program's order: " + JSON.stringify(order));
    check(first("conTone")[1] === 440 && first("conTone")[2] === 30 && first("conSound")[1] === "ding.wav" &&
      first("conError")[1] === "to stderr\n" && first("conRead")[1] > 0,
      "with their arguments: " + JSON.stringify([first("conTone"), first("conSound"), first("conError"), first("conRead")]));
  }

  // Stop: at once, and nothing of the run after it.
  {
    const { con, calls } = recorder("loop");
    let stopped = null;
    const flooded = new Promise((resolve) => {
      const write = con.conWrite;
      con.conWrite = (bytes) => {
        write(bytes);
        if (decode(bytes).includes("line 1000")) resolve();
      };
    });
    const run = startRun(new ThreadWorker(), con, { module, files: {} });
    const sawFlood = await Promise.race([flooded.then(() => true), later(20000, false)]);
    run.stop();
    stopped = calls.length;
    const how = await Promise.race([run.ended, later(0, "not at once")]);
    await later(300);
    check(JSON.stringify(how) === '{"stopped":true}', "stop() ends the run at once: " + JSON.stringify(how));
    check(sawFlood && calls.length === stopped && !calls.some(([n]) => n === "onExit" || n === "onFault"),
      `after stop() nothing of the run reaches the console: ${stopped} calls before (line 1000 seen: ${sawFlood}), ${calls.length - stopped} after`);
  }

  // Output waits for the page: with nothing drawn, the worker sends no more
  // than the window; once drawn, the program goes on, and its lines come
  // whole and in order however often the ring wraps.
  {
    const { OUTPUT_WINDOW } = await import("./channel.mjs");
    const { con } = recorder("loop");
    const undrawn = [];
    let bytes = 0, drawing = false;
    const text = [];
    con.conWrite = (b) => {
      bytes += b.length;
      text.push(decode(b));
      return drawing ? undefined : new Promise((resolve) => undrawn.push(resolve));
    };
    const run = startRun(new ThreadWorker(), con, { module, files: {} });
    await later(1000);
    const held = bytes;
    await later(300);
    const still = bytes;
    drawing = true;
    undrawn.splice(0).forEach((drawn) => drawn());
    await later(500);
    run.stop();
    check(held > OUTPUT_WINDOW / 2 && held <= OUTPUT_WINDOW && still === held && bytes > 4 * OUTPUT_WINDOW,
      `output waits while the page has not drawn it: ${held} bytes sent undrawn (window ${OUTPUT_WINDOW}), ` +
      `${still - held} more meanwhile, ${bytes - held} once drawn`);
    const lines = text.join("").split("\n").slice(1, -1); // past "name? hi loop 65", to the last whole line
    const wrong = lines.findIndex((line, i) => line !== "line " + i);
    check(lines.length > 1000 && wrong < 0,
      `the lines through the ring whole and in order: ${lines.length} lines` + (wrong < 0 ? "" : `, line ${wrong} is ${JSON.stringify(lines[wrong])}`));
  }

  // A line written before the program computes without writing shows at
  // once, not when the computing is over.
  {
    const { con, calls } = recorder("work");
    const started = Date.now();
    let shown = null;
    const write = con.conWrite;
    con.conWrite = (bytes) => {
      write(bytes);
      if (shown === null && decode(bytes).includes("Working...")) shown = Date.now() - started;
    };
    const run = startRun(new ThreadWorker(), con, { module, files: {} });
    await later(1500);
    const early = shown;
    const how = await Promise.race([run.ended, later(10000, "not ended")]);
    check(early !== null && early < 1500 && how.code === 4 && calls.at(-1)[0] === "onExit",
      `a line before a long computation reaches the console at once: after ${early} ms, the run ${JSON.stringify(how)}`);
  }

  // A run that cannot start ends as a fault, told as the program's end.
  {
    const { con, calls } = recorder("");
    const run = startRun(new ThreadWorker(), con, Promise.reject(new Error("no such file")));
    const how = await Promise.race([run.ended, later(5000, "not ended")]);
    check(/no such file/.test(how.fault) && calls.some(([n, code]) => n === "onExit" && code === "broke"),
      "a program that could not be loaded ends the run as broken: " + JSON.stringify(how));
  }

  console.log(`run: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

// In the worker thread: the globals of a Web Worker, then worker.mjs.
if (!isMainThread) {
  globalThis.postMessage = (m, transfer) => parentPort.postMessage(m, transfer);
  globalThis.onmessage = null;
  await import("./worker.mjs");
  parentPort.on("message", (data) => globalThis.onmessage({ data }));
} else {
  await main();
}
