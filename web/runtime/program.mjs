// What a lesson program (wasm32-wasi) asks of the system, in one place for
// the page's worker (worker.mjs) and for Node (node.mjs): the WASI calls of
// the C library (descriptors 0, 1 and 2, the clocks, random bytes, the
// program's end) and the page functions of the web backend
// (console/backends/web/web.cpp, the imports of the module "con").
//
// runProgram(module, host) runs the compiled module to its end and returns
// how it ended: {code} for an exit with that status, or for a program
// stopped where a terminal's would have been stopped by a signal
// {fault, cause, signal, file, line}: the engine's message or what was
// seen, the cause and the signal as faults.mjs names them, and the
// lesson's file and line where its own check knew them (else null). An
// exit's end has leaks too, {blocks, bytes}, where the program ended with
// blocks obtained by new that it never deleted (console/backends/web/
// heap.cpp). The host gives what only it can: the page functions of the
// contract (contract.mjs), each a method of its name (one it lacks does
// nothing and answers 0; descriptors 0, 1 and 2 it must have), and
//   sleep(ms)          a pause, for the program's own waits
//   terminal           true where descriptors 0 and 1 are a terminal
//   folder             the program's working directory (folder.mjs), at
//                      descriptor 3; none where absent
// Descriptor 1 is conWrite(bytes) (one call for each write, all its
// buffers joined), descriptor 2 conError(bytes), descriptor 0
// conRead(size), which gives up to size typed bytes (UTF-8), none at the
// end of input. The contract's other functions are the program's imports
// of their names. The calls that wait (a read, a key, a pause, a tone)
// block until they are done; the program's own waits on a clock
// (poll_oneoff, waits.mjs) sleep too.

import { guardTouched, causeOf, SIGNALS } from "./faults.mjs";
import { pollOneoff } from "./waits.mjs";
import { ERRNO } from "./folder.mjs";
import { PAGE_CALLS } from "./contract.mjs";

const { NOSYS: ENOSYS, BADF: EBADF, SPIPE: ESPIPE } = ERRNO;
// Rights of a descriptor: everything but seeking and telling (a stream).
const STREAM_RIGHTS = 0xffffffffn & ~((1n << 2n) | (1n << 5n));
const FILETYPE_CHARACTER_DEVICE = 2, FILETYPE_UNKNOWN = 0;

class Stopped {} // the program wrote through a null pointer

export async function runProgram(module, host) {
  let memory = null;
  const view = () => new DataView(memory.buffer);
  const bytesAt = (ptr, size) => new Uint8Array(memory.buffer, ptr, size);
  const text = (ptr, size) => new TextDecoder().decode(bytesAt(ptr, size));
  // The buffers of a WASI read or write: [pointer, length] each.
  const buffers = (iovs, count) =>
    Array.from({ length: count }, (_, i) => [view().getUint32(iovs + 8 * i, true), view().getUint32(iovs + 8 * i + 4, true)]);
  const name = new TextEncoder().encode("program\0");

  // A write through a null pointer that no check of the lesson saw (one
  // inside the C library) stops the program at its next write, wait or
  // end, before anything of it shows.
  let announced = null; // why and where, from the lesson's own checks
  let leaks = null; // what new gave and nothing deleted, told at the end
  const ending = (code) => (leaks ? { code, leaks } : { code });
  const stopped = () => memory !== null && guardTouched(memory);
  const guarded = (f) => (...args) => {
    if (stopped()) throw new Stopped();
    return f(...args);
  };

  // The program's imports of the module "con": the contract's page
  // functions that no descriptor serves, their arguments read as it says,
  // and the runtime's own (a pause; why and where a check stopped it; what
  // it kept of the heap).
  const con = {
    sleep: guarded((ms) => host.sleep(ms)),
    fault(why, whySize, file, fileSize, line) {
      announced = { cause: text(why, whySize), file: fileSize ? text(file, fileSize) : null, line: line || null };
    },
    leaks(blocks, bytes) {
      leaks = { blocks: blocks >>> 0, bytes: bytes >>> 0 };
    },
  };
  const SERVED = new Set(["conWrite", "conError", "conRead"]); // descriptors 1, 2 and 0
  for (const [call, { args }] of Object.entries(PAGE_CALLS)) {
    if (SERVED.has(call)) continue;
    con[call] = guarded((...raw) => {
      const given = [];
      for (const kind of args) given.push(kind === "text" ? text(raw.shift(), raw.shift()) : raw.shift());
      return host[call] ? host[call](...given) | 0 : 0; // a host without it does nothing
    });
  }

  // No arguments beyond the program's name, no environment, no files but
  // those of its folder; anything not named here is refused (ENOSYS).
  const wasi = {
    args_sizes_get(argc, size) {
      view().setUint32(argc, 1, true);
      view().setUint32(size, name.length, true);
      return 0;
    },
    args_get(argv, buffer) {
      view().setUint32(argv, buffer, true);
      bytesAt(buffer, name.length).set(name);
      return 0;
    },
    environ_sizes_get(count, size) {
      view().setUint32(count, 0, true);
      view().setUint32(size, 0, true);
      return 0;
    },
    environ_get: () => 0,
    clock_time_get(id, precision, out) {
      const ns = id === 0 ? BigInt(Date.now()) * 1000000n : BigInt(Math.round(performance.now() * 1e6));
      view().setBigUint64(out, ns, true);
      return 0;
    },
    clock_res_get(id, out) {
      view().setBigUint64(out, 1000n, true);
      return 0;
    },
    random_get(ptr, size) {
      for (let at = 0; at < size; at += 65536) crypto.getRandomValues(bytesAt(ptr + at, Math.min(65536, size - at)));
      return 0;
    },
    fd_write: guarded((fd, iovs, count, written) => {
      if (fd !== 1 && fd !== 2) return EBADF;
      // One call for the whole write, its buffers joined.
      const parts = buffers(iovs, count);
      const total = parts.reduce((sum, [, len]) => sum + len, 0);
      if (total > 0) {
        const bytes = new Uint8Array(total);
        let at = 0;
        for (const [ptr, len] of parts) {
          bytes.set(bytesAt(ptr, len), at);
          at += len;
        }
        if (fd === 1) host.conWrite(bytes);
        else host.conError(bytes);
      }
      view().setUint32(written, total, true);
      return 0;
    }),
    // The layer's streams read into one buffer at a time.
    fd_read: guarded((fd, iovs, count, read) => {
      if (fd !== 0) return EBADF;
      const [[ptr, len] = [0, 0]] = buffers(iovs, count);
      const bytes = len > 0 ? host.conRead(len).subarray(0, len) : new Uint8Array(0);
      bytesAt(ptr, bytes.length).set(bytes);
      view().setUint32(read, bytes.length, true);
      return 0;
    }),
    fd_fdstat_get(fd, out) {
      if (fd > 2) return EBADF;
      bytesAt(out, 24).fill(0);
      view().setUint8(out, host.terminal ? FILETYPE_CHARACTER_DEVICE : FILETYPE_UNKNOWN);
      view().setBigUint64(out + 8, STREAM_RIGHTS, true);
      return 0;
    },
    fd_seek: (fd) => (fd > 2 ? EBADF : ESPIPE),
    fd_close: () => 0,
    fd_prestat_get: () => EBADF, // descriptors 0, 1 and 2 are no folder
    // The program's end records its status and returns: the C library's
    // call is followed by an `unreachable`, whose trap no handler of the
    // program sees, so the end runs none of the lesson's destructors (a
    // JavaScript exception thrown here would, on its way out through the
    // program's cleanups).
    proc_exit(code) {
      exited = code;
    },
    sched_yield: () => 0,
    poll_oneoff: guarded(pollOneoff(() => memory, (ms) => host.sleep(ms))),
  };
  // Descriptors from 3 on are the program's folder and its files.
  if (host.folder)
    for (const [call, f] of Object.entries(host.folder.calls(() => memory))) {
      const own = wasi[call];
      wasi[call] = own ? (fd, ...rest) => (fd > 2 ? f(fd, ...rest) : own(fd, ...rest)) : f;
    }
  const system = new Proxy(wasi, { get: (all, key) => all[key] || (() => ENOSYS) });

  let instance = null;
  let exited = null; // the status proc_exit was given
  const nullWrite = () => ({ fault: "a write at the lowest addresses", cause: "null write", signal: SIGNALS["null write"], file: null, line: null });
  try {
    instance = await WebAssembly.instantiate(module, { con, wasi_snapshot_preview1: system });
    memory = instance.exports.memory;
    instance.exports._start();
    return stopped() ? nullWrite() : ending(exited ?? 0);
  } catch (e) {
    if (exited !== null) return stopped() ? nullWrite() : ending(exited);
    if (e instanceof Stopped) return nullWrite();
    const sp = instance && instance.exports.__stack_pointer;
    const cause = causeOf(e, announced && announced.cause, sp ? sp.value : undefined);
    return {
      fault: String(e && e.message ? e.message : e), cause, signal: SIGNALS[cause],
      file: announced ? announced.file : null, line: announced ? announced.line : null,
    };
  }
}
