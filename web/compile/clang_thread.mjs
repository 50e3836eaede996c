// One compiler of the site build (build_programs.mjs), in a worker thread:
// each job is one run of clang++ ("clang") or of an LLVM tool ("llvm", such
// as ar) over the files it is given; the answer holds the files named in
// the job's `outputs`, or the tool's messages where it failed. The
// compiler is the package in the folder the thread is started with (the
// npm one with the C++ runtime of cxx_runtime.mjs).
import { parentPort, workerData } from "node:worker_threads";
import { loadCompiler } from "./cxx_runtime.mjs";

const { runClang, runLLVM, Exit } = await loadCompiler(workerData.compiler);

// The compiler's own files, loaded once, quietly.
await runLLVM(null, {}, { fetchProgress: () => {} });

parentPort.on("message", async ({ id, tool, args, files, outputs }) => {
  let messages = "";
  const decoder = new TextDecoder();
  const collect = (bytes) => {
    if (bytes) messages += decoder.decode(bytes, { stream: true });
  };
  try {
    const run = tool === "llvm" ? runLLVM : runClang;
    const result = await run(args, files, { stdout: collect, stderr: collect, fetchProgress: () => {} });
    const out = Object.fromEntries(outputs.map((name) => [name, result[name]]));
    parentPort.postMessage({ id, ok: true, files: out, messages });
  } catch (e) {
    const why = e instanceof Exit ? "" : String(e && e.stack ? e.stack : e) + "\n";
    parentPort.postMessage({ id, ok: false, messages: messages + why });
  }
});
