// node web/runtime/folder_test.mjs
// The program's folder (folder.mjs) and its waits (waits.mjs), under Node:
// a table of cases of the WASI calls themselves, then a C++ program built
// by the page's compiler that uses its files through the C and C++
// libraries (streams, stdio, directories, renames) and sleeps, run by the
// page's runtime (program.mjs). Closes with "folder: N passed, M failed".
import { Folder, ERRNO } from "./folder.mjs";
import { pollOneoff } from "./waits.mjs";
import { runProgram } from "./program.mjs";
import { lessonFolder } from "./page_folder.mjs";

let passed = 0, failed = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (ok) passed++;
  else failed++;
}
const NAMES = Object.fromEntries(Object.entries(ERRNO).map(([k, v]) => [v, "E" + k]));
const encode = (s) => new TextEncoder().encode(s);
const decode = (b) => new TextDecoder().decode(b);

// The WASI calls of a folder over a memory of their own, as a program
// makes them: each helper gives its result or the error's name (ENOENT).
function driver(files, options) {
  const memory = new WebAssembly.Memory({ initial: 4 });
  const folder = new Folder(Object.fromEntries(Object.entries(files).map(([p, t]) => [p, t === null ? null : encode(t)])), options);
  const w = folder.calls(() => memory);
  const view = () => new DataView(memory.buffer);
  let top = 1024;
  const place = (bytes) => {
    const at = top;
    new Uint8Array(memory.buffer, at, bytes.length).set(bytes);
    top += (bytes.length + 15) & ~15;
    return at;
  };
  const room = (size) => place(new Uint8Array(size));
  const path = (p) => {
    const b = encode(p);
    return [place(b), b.length];
  };
  const iov = (buffers) => {
    const list = room(8 * buffers.length);
    buffers.forEach(([at, size], i) => {
      view().setUint32(list + 8 * i, at, true);
      view().setUint32(list + 8 * i + 4, size, true);
    });
    return list;
  };
  const out = room(64);
  const result = (errno, value) => (errno ? NAMES[errno] || errno : value());
  const READ = 1n << 1n, WRITE = 1n << 6n;
  const h = {
    folder, memory, view, room, w,
    open(p, how = "r", dirfd = 3) {
      const oflags = (how.includes("c") ? 1 : 0) | (how.includes("d") ? 2 : 0) | (how.includes("x") ? 4 : 0) | (how.includes("t") ? 8 : 0);
      const rights = (how.includes("r") ? READ : 0n) | (how.includes("w") || how.includes("a") ? WRITE : 0n);
      return result(w.path_open(dirfd, 1, ...path(p), oflags, rights, 0n, how.includes("a") ? 1 : 0, out), () => view().getUint32(out, true));
    },
    write(fd, ...texts) {
      const list = iov(texts.map((t) => [place(encode(t)), encode(t).length]));
      return result(w.fd_write(fd, list, texts.length, out), () => view().getUint32(out, true));
    },
    read(fd, size = 100) {
      const at = room(size);
      return result(w.fd_read(fd, iov([[at, size]]), 1, out), () => decode(new Uint8Array(memory.buffer, at, view().getUint32(out, true))));
    },
    pread(fd, offset, size = 100) {
      const at = room(size);
      return result(w.fd_pread(fd, iov([[at, size]]), 1, BigInt(offset), out), () => decode(new Uint8Array(memory.buffer, at, view().getUint32(out, true))));
    },
    pwrite(fd, offset, text) {
      const b = encode(text);
      return result(w.fd_pwrite(fd, iov([[place(b), b.length]]), 1, BigInt(offset), out), () => view().getUint32(out, true));
    },
    seek(fd, offset, whence) {
      return result(w.fd_seek(fd, BigInt(offset), whence, out), () => Number(view().getBigUint64(out, true)));
    },
    tell: (fd) => result(w.fd_tell(fd, out), () => Number(view().getBigUint64(out, true))),
    close: (fd) => result(w.fd_close(fd), () => 0),
    // A file's whole text, through its own descriptor.
    text(p) {
      const fd = h.open(p);
      if (typeof fd !== "number") return fd;
      let all = "";
      for (let part; (part = h.read(fd, 7)) !== "";) all += part;
      h.close(fd);
      return all;
    },
    stat: (p) => result(w.path_filestat_get(3, 1, ...path(p), out), () =>
      ({ type: view().getUint8(out + 16), size: Number(view().getBigUint64(out + 32, true)) })),
    mkdir: (p) => result(w.path_create_directory(3, ...path(p)), () => 0),
    rmdir: (p) => result(w.path_remove_directory(3, ...path(p)), () => 0),
    unlink: (p) => result(w.path_unlink_file(3, ...path(p)), () => 0),
    rename: (a, b) => result(w.path_rename(3, ...path(a), 3, ...path(b)), () => 0),
    // The names a folder lists, read a few bytes at a time as the C
    // library reads a longer listing: each call from the last cookie.
    list(p, size = 40) {
      const fd = h.open(p, "rd");
      if (typeof fd !== "number") return fd;
      const buf = room(size);
      const names = [];
      let cookie = 0n;
      for (;;) {
        const e = w.fd_readdir(fd, buf, size, cookie, out);
        if (e) return NAMES[e];
        const used = view().getUint32(out, true);
        let at = 0;
        while (at + 24 <= used) {
          const length = view().getUint32(buf + at + 16, true);
          if (at + 24 + length > used) break; // cut at the end: asked again
          names.push(decode(new Uint8Array(memory.buffer, buf + at + 24, length)) + (view().getUint8(buf + at + 20) === 3 ? "/" : ""));
          cookie = view().getBigUint64(buf + at, true);
          at += 24 + length;
        }
        if (used < size) break;
      }
      h.close(fd);
      return names;
    },
  };
  return h;
}

// [what, the files at the start, what is done, what it gives]
const cases = [
  ["a file written, closed and read back", {}, (h) => {
    const fd = h.open("stock.txt", "cwt");
    return [h.write(fd, "Computer ", "999.95\n"), h.close(fd), h.text("stock.txt")];
  }, [16, 0, "Computer 999.95\n"]],
  ["the files given at the start are there, a folder's files too", { "lesson.cpp": "int main() {}\n", "sounds/start.wav": "RIFF" },
    (h) => [h.text("lesson.cpp"), h.text("sounds/start.wav"), h.text("./sounds/../lesson.cpp")],
    ["int main() {}\n", "RIFF", "int main() {}\n"]],
  ["a missing file, or one in a missing folder, is not there", {}, (h) => [h.open("missing.txt"), h.open("no/such.txt", "cw"), h.stat("missing.txt")],
    ["ENOENT", "ENOENT", "ENOENT"]],
  ["create and exclusive on a file that exists", { "a.txt": "old" }, (h) => [h.open("a.txt", "cxw"), h.text("a.txt")], ["EEXIST", "old"]],
  ["truncate empties a file; without it a write overwrites from the start", { "a.txt": "hello", "b.txt": "hello" }, (h) => {
    h.close(h.open("a.txt", "wt"));
    const fd = h.open("b.txt", "w");
    h.write(fd, "J");
    return [h.stat("a.txt").size, h.text("b.txt")];
  }, [0, "Jello"]],
  ["append writes at the end, wherever the position stood", { "log.txt": "one\n" }, (h) => {
    const fd = h.open("log.txt", "ra");
    return [h.seek(fd, 0, 0), h.write(fd, "two\n"), h.tell(fd), h.text("log.txt")];
  }, [0, 4, 8, "one\ntwo\n"]],
  ["seek from the start, the position and the end; past the end a write leaves zeros", { "a.txt": "abcdef" }, (h) => {
    const fd = h.open("a.txt", "rw");
    const moves = [h.seek(fd, 2, 0), h.seek(fd, 1, 1), h.seek(fd, -1, 2), h.seek(fd, -10, 1), h.read(fd)];
    h.seek(fd, 8, 0);
    h.write(fd, "!");
    return [...moves, h.text("a.txt")];
  }, [2, 3, 5, "EINVAL", "f", "abcdef\0\0!"]],
  ["pread and pwrite leave the position where it was", { "a.txt": "abcdef" }, (h) => {
    const fd = h.open("a.txt", "rw");
    return [h.read(fd, 2), h.pread(fd, 4), h.pwrite(fd, 0, "AB"), h.read(fd, 2), h.text("a.txt")];
  }, ["ab", "ef", 2, "cd", "ABcdef"]],
  ["a file opened for reading is not written, and the other way round", { "a.txt": "abc" }, (h) => {
    const r = h.open("a.txt", "r"), w = h.open("a.txt", "w");
    return [h.write(r, "x"), h.read(w)];
  }, ["EBADF", "EBADF"]],
  ["nothing outside the folder: absolute paths, a climb above it, a closed descriptor", { "sub/a.txt": "in" }, (h) => [
    h.open("/etc/passwd"), h.open("../outside.txt", "cw"), h.open("sub/../../outside.txt", "cw"), h.open("..", "rd"),
    h.mkdir("../made"), h.rename("sub/a.txt", "../a.txt"), h.unlink("../a.txt"), h.stat(".."), h.open("a.txt", "r", 9),
    h.text("sub/../sub/a.txt"),
  ], ["ENOTCAPABLE", "ENOTCAPABLE", "ENOTCAPABLE", "ENOTCAPABLE", "ENOTCAPABLE", "ENOTCAPABLE", "ENOTCAPABLE", "ENOTCAPABLE", "EBADF", "in"]],
  ["from a folder of its own, '..' goes no higher than that folder", { "sub/a.txt": "in", "b.txt": "out" }, (h) => {
    const sub = h.open("sub", "rd");
    return [h.text("sub/a.txt"), h.open("a.txt", "r", sub) > 3, h.open("../b.txt", "r", sub)];
  }, ["in", true, "ENOTCAPABLE"]],
  ["a folder is not written, and a file is no folder", { "sub/a.txt": "", "f.txt": "" }, (h) => [
    h.open("sub", "w"), h.open("sub", "rt"), h.open("f.txt", "rd"), h.open("f.txt/", "r"), h.open("f.txt/x", "r"), h.open("new/", "cw"),
    h.read(h.open("sub", "rd")),
  ], ["EISDIR", "EISDIR", "ENOTDIR", "ENOTDIR", "ENOTDIR", "EISDIR", "EISDIR"]],
  ["folders made, filled, emptied and removed", {}, (h) => [
    h.mkdir("logs"), h.mkdir("logs"), h.close(h.open("logs/day.txt", "cw")), h.stat("logs").type, h.rmdir("logs"),
    h.unlink("logs"), h.rmdir("logs/day.txt"), h.unlink("logs/day.txt"), h.rmdir("logs"), h.stat("logs"), h.rmdir("."), h.unlink("gone"),
  ], [0, "EEXIST", 0, 3, "ENOTEMPTY", "EISDIR", "ENOTDIR", 0, 0, "ENOENT", "EBUSY", "ENOENT"]],
  ["renames: over a file, into a folder, a folder into itself", { "a.txt": "A", "b.txt": "B", "d/x.txt": "X", "e/": null }, (h) => [
    h.rename("a.txt", "b.txt"), h.text("b.txt"), h.open("a.txt"), h.rename("b.txt", "d/b.txt"), h.text("d/b.txt"),
    h.rename("d", "d/inner"), h.rename("d/b.txt", "e"), h.rename("e", "d"), h.rename("d", "e"), h.text("e/x.txt"), h.rename("nothing", "z"),
  ], [0, "A", "ENOENT", 0, "A", "EINVAL", "EISDIR", "ENOTEMPTY", 0, "X", "ENOENT"]],
  ["a folder's listing: itself, its parent, its files and folders by name", { "b.txt": "", "a.wav": "", "logs/x": "" },
    (h) => [h.list("."), h.list("logs"), h.list("b.txt")], [[".", "..", "a.wav", "b.txt", "logs/"].map((n) => (n === "." || n === ".." ? n + "/" : n)), ["./", "../", "x"], "ENOTDIR"]],
  ["the folder holds at most its limit: beyond it a write fails as on a full disk", { "big.bin": "x".repeat(90) }, (h) => {
    const fd = h.open("more.txt", "cw");
    return [h.write(fd, "0123456789"), h.write(fd, "!"), h.stat("more.txt").size, h.text("big.bin").length];
  }, [10, "ENOSPC", 10, 90], { limit: 100 }],
  ["a file removed gives its room back", { "big.bin": "x".repeat(90) }, (h) => {
    h.unlink("big.bin");
    const fd = h.open("more.txt", "cw");
    return h.write(fd, "y".repeat(100));
  }, 100, { limit: 100 }],
  ["so many files and folders, and no more", {}, (h) => [h.mkdir("a"), h.close(h.open("b", "cw")), h.mkdir("c"), h.open("d", "cw")],
    [0, 0, "ENOSPC", "ENOSPC"], { entries: 2 }],
  ["the folder is descriptor 3, named '.', a folder from which files open with every right", {}, (h) => {
    const out = h.room(24), v = h.view;
    const prestat = [h.w.fd_prestat_get(3, out), v().getUint8(out), v().getUint32(out + 4, true), h.w.fd_prestat_get(4, out)];
    h.w.fd_prestat_dir_name(3, out, 1);
    const name = String.fromCharCode(v().getUint8(out));
    h.w.fd_fdstat_get(3, out);
    return [...prestat, name, v().getUint8(out), v().getBigUint64(out + 16, true) === (1n << 30n) - 1n];
  }, [0, 0, 1, ERRNO.BADF, ".", 3, true]],
  ["a file's descriptor says so, and its append flag can be set", { "a.txt": "abc" }, (h) => {
    const fd = h.open("a.txt", "w"), out = h.room(24);
    h.w.fd_fdstat_set_flags(fd, 1);
    h.w.fd_fdstat_get(fd, out);
    const said = [h.view().getUint8(out), h.view().getUint16(out + 2, true)];
    h.write(fd, "d");
    return [...said, h.text("a.txt")];
  }, [4, 1, "abcd"]],
  ["the changes taken out: a file written, one removed, a folder renamed with its files", { "old.txt": "o", "d/x.txt": "X" }, (h) => {
    h.folder.takeChanges();
    const fd = h.open("new.txt", "cw");
    h.write(fd, "N");
    h.close(fd);
    h.unlink("old.txt");
    h.rename("d", "e");
    return h.folder.takeChanges().map(([p, b]) => [p, b === null ? "folder" : b === false ? "gone" : decode(b)]);
  }, [["new.txt", "N"], ["old.txt", "gone"], ["d", "gone"], ["e", "folder"], ["e/x.txt", "X"]]],
];

for (const [what, files, run, expected, options] of cases) {
  let got;
  try {
    got = run(driver(files, options));
  } catch (e) {
    got = "threw " + (e.stack || e);
  }
  const same = JSON.stringify(got) === JSON.stringify(expected);
  check(same, what + (same ? "" : `\n  got      ${JSON.stringify(got)}\n  expected ${JSON.stringify(expected)}`));
}

// The page's folder takes a run's changes as the run's folder made them:
// what was written is listed, what went (a file, a renamed folder's old
// place and everything under it) is gone.
{
  const h = driver({ "lesson.cpp": "int main() {}\n" });
  const page = lessonFolder("http://localhost/none/");
  let heard = 0;
  page.listen(() => heard++);
  h.mkdir("d");
  h.close(h.open("d/x.txt", "cw"));
  h.write(h.open("a.txt", "cw"), "A");
  page.apply(h.folder.takeChanges());
  const first = page.written().map((f) => f.name + "=" + decode(f.bytes));
  h.rename("d", "e");
  h.unlink("a.txt");
  page.apply(h.folder.takeChanges());
  const second = page.written().map((f) => f.name);
  const same = JSON.stringify([first, second, heard]) === JSON.stringify([["a.txt=A", "d/x.txt="], ["e/x.txt"], 2]);
  check(same, "the page's folder follows a run's changes: " + JSON.stringify([first, second, heard]));
}

// The waits, over a memory of their own: subscriptions in, events out, the
// clocks and the sleep given.
function poll(subscriptions, startNs = 1000000000n, early = 0n) {
  const memory = new WebAssembly.Memory({ initial: 1 });
  const v = new DataView(memory.buffer);
  let clock = startNs;
  const slept = [];
  const sleep = (ms) => {
    slept.push(ms);
    clock += BigInt(ms) * 1000000n - early;
  };
  subscriptions.forEach((s, i) => {
    const at = 64 + 48 * i;
    v.setBigUint64(at, BigInt(s.userdata), true);
    v.setUint8(at + 8, s.tag);
    v.setUint32(at + 16, s.clock ?? s.fd ?? 0, true);
    v.setBigUint64(at + 24, BigInt(s.timeout ?? 0), true);
    v.setUint16(at + 40, s.absolute ? 1 : 0, true);
  });
  // The real-time clock in whole milliseconds, as Date.now() gives it.
  const now = (id) => (id === 0 ? clock / 1000000n * 1000000n : clock);
  const errno = pollOneoff(() => memory, sleep, now)(64, 2048, subscriptions.length, 16);
  const events = Array.from({ length: errno ? 0 : v.getUint32(16, true) }, (_, i) => {
    const at = 2048 + 32 * i;
    return [Number(v.getBigUint64(at, true)), v.getUint16(at + 8, true), v.getUint8(at + 10)];
  });
  return { errno, events, slept, elapsed: clock - startNs };
}
const ms = 1000000;
const waits = [
  ["a relative wait sleeps its length and reports its event", [{ userdata: 7, tag: 0, clock: 1, timeout: 300 * ms }],
    { errno: 0, events: [[7, 0, 0]], slept: [300] }],
  ["of several, the earliest ends the wait, and those due with it are reported", [
    { userdata: 1, tag: 0, clock: 1, timeout: 50 * ms }, { userdata: 2, tag: 0, clock: 0, timeout: 20 * ms },
    { userdata: 3, tag: 0, clock: 1, timeout: 20 * ms }, { userdata: 4, tag: 0, clock: 1, timeout: 21 * ms }],
  { errno: 0, events: [[2, 0, 0], [3, 0, 0]], slept: [20] }],
  ["an absolute deadline waits until then, one passed not at all", [{ userdata: 5, tag: 0, clock: 0, timeout: 1000000000 + 40 * ms, absolute: true }],
    { errno: 0, events: [[5, 0, 0]], slept: [40] }],
  ["a deadline already passed is reported at once", [{ userdata: 6, tag: 0, clock: 1, timeout: 5, absolute: true }],
    { errno: 0, events: [[6, 0, 0]], slept: [] }],
  ["a wait for a descriptor is not kept: ENOTSUP at once", [{ userdata: 8, tag: 1, fd: 0 }, { userdata: 9, tag: 0, clock: 1, timeout: 10 * ms }],
    { errno: 0, events: [[8, ERRNO.NOTSUP, 1]], slept: [] }],
  ["no subscription, or one of no known kind: EINVAL", [{ userdata: 1, tag: 9 }], { errno: ERRNO.INVAL, events: [], slept: [] }],
];
for (const [what, subscriptions, expected] of waits) {
  const { elapsed, ...got } = poll(subscriptions);
  const same = JSON.stringify(got) === JSON.stringify(expected);
  check(same, "poll_oneoff: " + what + (same ? "" : `\n  got      ${JSON.stringify(got)}\n  expected ${JSON.stringify(expected)}`));
}
check(poll([]).errno === ERRNO.INVAL, "poll_oneoff: no subscription at all: EINVAL");
// A sleep of 300 ms names the real-time clock (the C library's nanosleep),
// which counts whole milliseconds: begun 0.9 ms into one, with a host whose
// sleep ends 0.9 ms early, it still lasts 300 ms and not 299.1.
{
  const { elapsed } = poll([{ userdata: 10, tag: 0, clock: 0, timeout: 300 * ms }], 1000900000n, 900000n);
  check(elapsed >= 300n * 1000000n, `poll_oneoff: a sleep on the real-time clock lasts its whole length: ${Number(elapsed) / 1e6} ms`);
}

// A C++ program of files and a sleep, through the C and C++ libraries as
// the page's compiler builds them, run by the page's runtime with the
// folder in memory.
const program = String.raw`
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

int main() {
  std::ifstream lesson("lesson.cpp");
  std::string first;
  std::getline(lesson, first);
  std::cout << "lesson: " << first << "\n";
  {
    std::ofstream out("stock.txt");
    out << "Computer 999.95 12\n";
  }
  std::ifstream in("stock.txt");
  std::string name;
  double price;
  int quantity;
  in >> name >> price >> quantity;
  std::cout << "read: " << name << " " << price << " " << quantity << "\n";
  in.close();
  {
    std::ofstream out("stock.txt", std::ios::app);
    out << "Printer 150 3\n";
  }
  std::ifstream again("stock.txt", std::ios::ate);
  std::cout << "size: " << again.tellg() << "\n";
  std::ifstream missing("missing.txt");
  std::cout << "missing: " << (missing ? "open" : std::strerror(errno)) << "\n";
  std::FILE* up = std::fopen("../outside.txt", "w");
  std::cout << "outside: " << (up ? "open" : std::strerror(errno)) << "\n";
  std::cout << "mkdir: " << mkdir("logs", 0755) << "\n";
  std::cout << "rename: " << std::rename("stock.txt", "logs/stock.txt") << "\n";
  struct stat st;
  std::cout << "stat: " << stat("logs/stock.txt", &st) << " " << st.st_size << " " << S_ISREG(st.st_mode) << "\n";
  DIR* dir = opendir(".");
  std::cout << "listing:";
  for (dirent* e; (e = readdir(dir)) != nullptr;) std::cout << " " << e->d_name;
  closedir(dir);
  std::cout << "\n";
  int full = rmdir("logs");
  std::cout << "rmdir: " << full << " " << std::strerror(errno) << "\n";
  std::FILE* log = std::fopen("logs/day.txt", "w+");
  std::fputs("line one\n", log);
  std::rewind(log);
  char line[32] = "";
  std::fgets(line, sizeof line, log);
  std::fclose(log);
  std::cout << "w+: " << line;
  std::cout << "remove: " << std::remove("logs/stock.txt") << std::remove("logs/day.txt") << rmdir("logs") << "\n";
  std::ofstream("kept.txt") << "for the next run\n";
  auto before = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before).count();
  std::cout << "slept: " << (slept >= 300 && slept < 500 ? "300 ms" : std::to_string(slept) + " ms") << "\n";
  usleep(100000);
  std::cout << "usleep: done\n";
}
`;
const expected = `lesson: int main() {}
read: Computer 999.95 12
size: 33
missing: No such file or directory
outside: Capabilities insufficient
mkdir: 0
rename: 0
stat: 0 33 1
listing: . .. lesson.cpp logs
rmdir: -1 Directory not empty
w+: line one
remove: 000
slept: 300 ms
usleep: done
`;
try {
  const clang = await import("@yowasp/clang");
  const quiet = { stdout: null, stderr: null, fetchProgress: () => {} };
  const built = await clang.runClang(["clang++", "-O1", "-fno-exceptions", "files.cpp", "-o", "files.wasm"], { "files.cpp": program }, quiet);
  const module = await WebAssembly.compile(built["files.wasm"]);
  const changes = [];
  const folder = new Folder({ "lesson.cpp": encode("int main() {}\n") }, { onChange: () => changes.push(...folder.takeChanges()) });
  const pause = new Int32Array(new SharedArrayBuffer(4));
  let output = "";
  const host = {
    terminal: false, folder,
    conWrite: (b) => (output += decode(b)), conError: (b) => (output += decode(b)), conRead: () => new Uint8Array(0),
    conKey: () => 0, sleep: (ms) => Atomics.wait(pause, 0, 0, ms), conTone: () => {}, conSound: () => {},
  };
  const started = performance.now();
  const end = await runProgram(module, host);
  const took = performance.now() - started;
  check(end.code === 0 && output === expected, "a C++ program's files, folders and sleeps through the C library: " +
    JSON.stringify(end) + (output === expected ? "" : `\n--- got\n${output}--- expected\n${expected}`));
  check(took >= 400, `its sleeps took their time: ${took.toFixed(0)} ms for 300 + 100 ms`);
  const files = folder.files();
  check(JSON.stringify(Object.keys(files).sort()) === '["kept.txt","lesson.cpp"]' && decode(files["kept.txt"]) === "for the next run\n",
    "the folder at its end holds the lesson's file and the one it kept: " + JSON.stringify(Object.keys(files)));
  const last = new Map(changes);
  check(last.get("logs") === false && last.get("stock.txt") === false && decode(last.get("kept.txt")) === "for the next run\n",
    "the changes came out as they were made: " + JSON.stringify([...last.keys()]));
} catch (e) {
  check(false, "the C++ program of files: " + (e.stack || e));
}

console.log(`folder: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
