// The page's side of the one runtime of every lesson program: the prebuilt
// program (Start) and the one compiled in the page (Run) alike run in a
// Web Worker (worker.mjs, bundled beside this module as run_worker.js) and
// meet the page's console through here.
//
// launcher(source) gives the function that starts a program, source being
// the URL of its .wasm or its bytes; that function takes the console the
// page gives a program (web/site/lesson.mjs; its functions are those of
// contract.mjs) and returns the run's handle, {stop(), ended} (run.mjs):
// stop() ends the program at once, and nothing of it reaches the console
// after that.
// Every program of the page works in the page's folder (page_folder.mjs,
// folder), kept from one run to the next.
// problem() says why this browser or this page cannot run a program
// (noWebAssembly, openedAsFile, notSecure, settingUp, notIsolated,
// noSharedMemory: the page's words for each are in web/site/strings.js), or
// is null.
import { lessonFolder } from "./page_folder.mjs";
import { startRun } from "./run.mjs";

const workerURL = new URL("run_worker.js", import.meta.url);
export const folder = lessonFolder(location.href);

export function problem() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") return "noWebAssembly";
  if (!self.crossOriginIsolated) {
    if (location.protocol === "file:") return "openedAsFile";
    // Plain http from another computer: no service worker, no isolation.
    if (!self.isSecureContext) return "notSecure";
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

export function launcher(source) {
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
      if (con.onExit) con.onExit("cannot run: " + cannot);
      return { stop() {}, ended: Promise.resolve({ cannot }) };
    }
    const begin = Promise.all([compiled(), folder.files()]).then(([module, files]) => ({ module, files }));
    return startRun(takeWorker(), con, begin, folder);
  };
}
