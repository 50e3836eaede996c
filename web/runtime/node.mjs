// node web/runtime/node.mjs PROGRAM.wasm
// Runs a lesson program built for the page (wasm32-wasi) under Node, with
// the page's runtime (program.mjs) over this process's standard streams:
// how the scripted twins' transcript tests run them. Its folder is in
// memory, as the page's is (folder.mjs), empty at the start: nothing of
// the disk is reached, and nothing written stays there. Ends with the
// program's status; a program that broke writes why to standard error and
// ends with status 70.
import fs from "node:fs";
import { runProgram } from "./program.mjs";
import { Folder } from "./folder.mjs";

// One blocking write or read of a descriptor, through non-blocking ones.
function writeAll(fd, bytes) {
  for (let done = 0; done < bytes.length;) {
    try {
      done += fs.writeSync(fd, bytes, done, bytes.length - done);
    } catch (e) {
      if (e.code !== "EAGAIN") throw e;
    }
  }
}
const pause = new Int32Array(new SharedArrayBuffer(4));
// The page functions of the contract (contract.mjs) over this process's
// streams: no keys (0), tones and pauses only wait, sounds are not played.
const host = {
  terminal: false,
  folder: new Folder(),
  conWrite: (bytes) => writeAll(1, bytes),
  conError: (bytes) => writeAll(2, bytes),
  conRead(size) {
    const bytes = new Uint8Array(size);
    for (;;) {
      try {
        return bytes.subarray(0, fs.readSync(0, bytes, 0, size, null));
      } catch (e) {
        if (e.code === "EAGAIN") Atomics.wait(pause, 0, 0, 5);
        else if (e.code === "EOF") return bytes.subarray(0, 0);
        else throw e;
      }
    }
  },
  conKey: () => 0,
  conTone: (hz, ms) => Atomics.wait(pause, 0, 0, ms),
  conSound: () => {},
  sleep: (ms) => Atomics.wait(pause, 0, 0, ms),
};

const module = await WebAssembly.compile(fs.readFileSync(process.argv[2]));
const end = await runProgram(module, host);
if (end.fault !== undefined) {
  writeAll(2, new TextEncoder().encode(`${process.argv[2]}: the program broke: ${end.fault}\n`));
  process.exitCode = 70;
} else {
  process.exitCode = end.code;
}
