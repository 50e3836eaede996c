// The worker that runs one program compiled in the page (wasm32-wasi). The
// page's console stays in the page (web/site/lesson.js); the program's
// calls to it are messages, and those that wait (a line, a key, a pause, a
// tone) suspend the program through JavaScript Promise Integration until
// the page answers. Ending this worker stops the program at once, whatever
// it is doing.
//
// To the page: {type: "write", bytes}, {type: "call", id, name, args} (the
// page answers {type: "reply", id, value}), {type: "exit", code} and
// {type: "fault", text} for a program that broke (a trap).
"use strict";

let memory = null;
const pending = new Map();
let nextId = 0;

function call(name, ...args) {
  const id = ++nextId;
  postMessage({ type: "call", id, name, args });
  return new Promise((resolve) => pending.set(id, resolve));
}

const bytesAt = (ptr, size) => new Uint8Array(memory.buffer, ptr, size);
const view = () => new DataView(memory.buffer);
function cString(ptr) {
  const all = new Uint8Array(memory.buffer);
  let end = ptr;
  while (all[end] !== 0) end++;
  return new TextDecoder().decode(all.subarray(ptr, end));
}

// The page functions of the web backend (console/backends/wasi/emscripten.h).
const con = {
  web_io_is_page: () => 1,
  web_io_write(ptr, size) {
    postMessage({ type: "write", bytes: bytesAt(ptr, size).slice() });
    return 0;
  },
  web_key: new WebAssembly.Suspending(async () => (await call("conKey")) | 0),
  web_sleep: new WebAssembly.Suspending((ms) => call("conSleep", ms)),
  web_tone: new WebAssembly.Suspending((hz, ms) => call("conTone", hz, ms)),
  web_sound(ptr) {
    postMessage({ type: "call", id: 0, name: "conSound", args: [cString(ptr)] });
  },
};
let streams = null; // the program's exports for descriptors 0 and 1

// The buffers of a WASI read or write: [pointer, length] each.
const buffers = (iovs, count) =>
  Array.from({ length: count }, (_, i) => [view().getUint32(iovs + 8 * i, true), view().getUint32(iovs + 8 * i + 4, true)]);

// A read of descriptor 0, as the prebuilt programs' streams.js does it:
// decoded bytes into the first buffers, waiting for typed ones only while
// there are none yet; none typed is the end, for this read.
const readTyped = new WebAssembly.Suspending(async (fd, iovs, count, read) => {
  if (fd !== 0) return EBADF;
  streams.con_web_before_read();
  let total = 0;
  for (const [ptr, len] of buffers(iovs, count)) {
    if (len === 0) continue;
    let n = streams.con_web_take(ptr, len);
    while (n === 0 && total === 0) {
      const bytes = (await call("conRead", streams.con_web_room_size())).subarray(0, streams.con_web_room_size());
      bytesAt(streams.con_web_room(), bytes.length).set(bytes);
      const held = streams.con_web_arrived(bytes.length);
      if (held === 0 && bytes.length === 0) break;
      n = streams.con_web_take(ptr, len);
    }
    total += n;
    if (n < len) break;
  }
  view().setUint32(read, total, true);
  return 0;
});

// What the C library asks of the system: no files, no arguments beyond the
// program's name, the clocks and random bytes; standard error goes to the
// browser's console. Anything else is refused (ENOSYS).
class Exit {
  constructor(code) {
    this.code = code;
  }
}
const EBADF = 8, ENOSYS = 52, ESPIPE = 70;
const name = new TextEncoder().encode("program\0");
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
  fd_write(fd, iovs, count, written) {
    if (fd !== 1 && fd !== 2) return EBADF;
    let total = 0;
    for (const [ptr, len] of buffers(iovs, count)) {
      if (fd === 1) streams.con_web_write(ptr, len);
      else console.warn(new TextDecoder().decode(bytesAt(ptr, len)));
      total += len;
    }
    view().setUint32(written, total, true);
    return 0;
  },
  fd_read: readTyped,
  fd_fdstat_get(fd, out) {
    if (fd > 2) return EBADF;
    new Uint8Array(memory.buffer, out, 24).fill(0);
    view().setUint8(out, 2); // a character device
    view().setBigUint64(out + 8, 0xffffffffn, true);
    return 0;
  },
  fd_seek: (fd) => (fd > 2 ? EBADF : ESPIPE),
  fd_close: () => 0,
  fd_prestat_get: () => EBADF, // no folders are open to the program
  proc_exit(code) {
    throw new Exit(code);
  },
  sched_yield: () => 0,
};
const system = new Proxy(wasi, { get: (all, key) => all[key] || (() => ENOSYS) });

async function start(wasm) {
  let code;
  try {
    const { instance } = await WebAssembly.instantiate(wasm, { con, wasi_snapshot_preview1: system });
    memory = instance.exports.memory;
    streams = instance.exports;
    await WebAssembly.promising(instance.exports._start)();
    code = 0;
  } catch (e) {
    if (!(e instanceof Exit)) {
      postMessage({ type: "fault", text: String(e && e.message ? e.message : e) });
      return;
    }
    code = e.code;
  }
  postMessage({ type: "exit", code });
}

onmessage = (event) => {
  const m = event.data;
  if (m.type === "start") start(m.wasm);
  else if (m.type === "reply") {
    const resolve = pending.get(m.id);
    pending.delete(m.id);
    if (resolve) resolve(m.value);
  }
};
