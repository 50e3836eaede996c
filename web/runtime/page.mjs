// The page's side of the one runtime of every lesson program: the prebuilt
// program (Start) and the one compiled in the page (Run) alike run in a
// Web Worker (worker.mjs) and meet the page's console through here.
//
// LessonRuntime.launcher(source) gives the function that starts a program,
// source being the URL of its .wasm or its bytes; that function takes the
// console the page gives a program (web/site/lesson.js): conWrite(bytes),
// conError(bytes), conRead(size) and conKey() (promises), conTone(hz, ms)
// (a promise), conSound(name), onExit(status, leaks) (leaks: {blocks,
// bytes} that new gave and nothing deleted, or undefined) and onFault(how) for a
// program stopped by a fault (program.mjs: {fault, cause, signal, file,
// line}), and sets its stop(), which ends the program at once.
// Every program of the page works in the page's folder (page_folder.mjs,
// LessonRuntime.folder), kept from one run to the next.
// LessonRuntime.problem() says why this browser or this page cannot run a
// program (noWebAssembly, openedAsFile, notSecure, settingUp, notIsolated,
// noSharedMemory: the page's words for each are in web/site/strings.js), or
// is null.
// With data-program on its script element this file also gives the page
// window.startProgram, the launcher of that lesson's program.
import { CHANNEL } from "./channel.mjs";
import { lessonFolder } from "./page_folder.mjs";

const script = document.currentScript;
const workerURL = new URL("run_worker.js", script.src);
const folder = lessonFolder(location.href);

function problem() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") return "noWebAssembly";
  if (!window.crossOriginIsolated) {
    if (location.protocol === "file:") return "openedAsFile";
    // Plain http from another computer: no service worker, no isolation.
    if (!window.isSecureContext) return "notSecure";
    // A first visit to a host that sends no isolation headers: the site's
    // service worker adds them, and the page loads once more when it takes
    // over (web/site/register.js).
    if ("serviceWorker" in navigator && !navigator.serviceWorker.controller) return "settingUp";
    return "notIsolated";
  }
  // Safari, Firefox and Chrome share memory with a worker once the page is
  // isolated; WebKitGTK keeps SharedArrayBuffer off unless its
  // JSC_useSharedArrayBuffer=1 is set.
  if (typeof SharedArrayBuffer !== "function" || typeof Atomics !== "object") return "noSharedMemory";
  return null;
}

// A worker started ahead, so that Start does not wait for one.
let spare = null;
function takeWorker() {
  const worker = spare || new Worker(workerURL);
  spare = new Worker(workerURL);
  return worker;
}

function compile(source) {
  if (typeof source !== "string") return WebAssembly.compile(source);
  const bytes = () => fetch(source).then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error(source + ": " + r.status))));
  if (!WebAssembly.compileStreaming) return bytes().then((b) => WebAssembly.compile(b));
  // A server that gives .wasm another type still serves its bytes.
  return WebAssembly.compileStreaming(fetch(source)).catch(() => bytes().then((b) => WebAssembly.compile(b)));
}

function launcher(source) {
  let module = null;
  const compiled = () => (module ||= compile(source));
  if (!problem()) {
    compiled().catch(() => {}); // at once, while the page is read; Start reports a failure
    folder.files(); // the lesson's files, fetched by then too
    if (!spare) spare = new Worker(workerURL);
  }
  return (con) => {
    const cannot = problem();
    if (cannot) {
      con.onExit("cannot run: " + cannot);
      return;
    }
    const worker = takeWorker();
    const channel = new SharedArrayBuffer(CHANNEL.size);
    const signal = new Int32Array(channel, 0, CHANNEL.words);
    const data = new Uint8Array(channel, CHANNEL.data);
    let ended = false;
    con.stop = () => {
      ended = true;
      worker.terminate();
    };
    const answer = (value) => {
      if (value instanceof Uint8Array) {
        const n = Math.min(value.length, data.length);
        data.set(value.subarray(0, n));
        value = n;
      }
      signal[CHANNEL.value] = value | 0;
      Atomics.store(signal, CHANNEL.state, 1);
      Atomics.notify(signal, CHANNEL.state);
    };
    // How the program ended, in one place: its status, or what broke it.
    const end = (m) => {
      if (ended) return;
      con.stop();
      if (m.cause !== undefined && con.onFault) {
        con.onFault(m);
      } else if (m.fault !== undefined) {
        con.conWrite(new TextEncoder().encode("\r\n[the program broke: " + m.fault + "]\r\n"));
        con.onExit("broke");
      } else {
        con.onExit(m.code, m.leaks);
      }
    };
    worker.onmessage = (event) => {
      const m = event.data;
      if (ended) return;
      if (m.type === "write") con.conWrite(m.bytes);
      else if (m.type === "error") {
        if (con.conError) con.conError(m.bytes);
      } else if (m.type === "call") {
        const value = con[m.name](...m.args);
        if (!m.noReply) Promise.resolve(value).then((v) => ended || answer(v));
      } else if (m.type === "files") folder.apply(m.changes);
      else if (m.type === "end") end(m);
    };
    worker.onerror = (e) => end({ fault: e.message || "the worker failed" });
    Promise.all([compiled(), folder.files()]).then(
      ([mod, files]) => ended || worker.postMessage({ type: "start", module: mod, channel, files }),
      (e) => end({ fault: "the program could not be loaded: " + (e && e.message ? e.message : e) })
    );
  };
}

window.LessonRuntime = { launcher, problem, folder };
if (script.dataset.program) window.startProgram = launcher(new URL(script.dataset.program, location.href).href);
