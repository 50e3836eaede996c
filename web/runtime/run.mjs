// One run of a program in its worker (worker.mjs), from the page's side:
// startRun(worker, con, begin, folder) gives the run's handle,
// {stop(), ended}. con is the console the page gives the program: the
// functions of the contract (contract.mjs: conWrite, conError, conRead,
// conKey, conTone, conSound) and its ends (onExit, onFault); a function
// it lacks does nothing (one that waits is answered 0); conWrite and
// conError may return a promise that settles once their bytes are drawn,
// and the program's output waits while a window of it is undrawn. begin
// is the promise of what the worker starts with, {module, files}; folder
// takes the run's changes to its files (page_folder.mjs).
//
// The handle is where an old run is ignored: once stop() has been called,
// or the run has ended, nothing of it reaches the console again (no
// output, no call, no answer to the program, no end). stop() ends the
// worker at once; ended is the promise of how the run ended: {code,
// leaks} or a fault (program.mjs), {stopped: true} after stop(), or
// {cannot: why} for a run that could not start.
import { CHANNEL, answerCall, countDrawn } from "./channel.mjs";
import { PAGE_CALLS, MESSAGE } from "./contract.mjs";

export function startRun(worker, con, begin, folder) {
  const channel = new SharedArrayBuffer(CHANNEL.size);
  let over = false;
  let settle;
  const ended = new Promise((resolve) => (settle = resolve));
  // The run is over: the worker ends, and the handle lets nothing through.
  const finish = (how) => {
    if (over) return false;
    over = true;
    worker.terminate();
    settle(how);
    return true;
  };
  const stop = () => {
    finish({ stopped: true });
  };
  // How the program ended, told once: its status, or what broke it.
  const end = (how) => {
    if (!finish(how)) return;
    if (how.cause !== undefined && con.onFault) {
      con.onFault(how);
    } else if (how.fault !== undefined) {
      if (con.conWrite) con.conWrite(new TextEncoder().encode("\r\n[the program broke: " + how.fault + "]\r\n"));
      if (con.onExit) con.onExit("broke");
    } else if (con.onExit) {
      con.onExit(how.code, how.leaks);
    }
  };
  // The bytes drawn, told to the worker once for all the writes drawn
  // together (a frame's writes settle at once).
  let drawnUntold = 0;
  const tell = (size) => {
    if (over) return;
    if (drawnUntold === 0) queueMicrotask(() => {
      if (!over) countDrawn(channel, drawnUntold);
      drawnUntold = 0;
    });
    drawnUntold += size;
  };
  worker.onmessage = (event) => {
    const m = event.data;
    if (over) return;
    if (m.type === MESSAGE.call) {
      const call = PAGE_CALLS[m.name];
      if (!call) return end({ fault: "the page has no function " + m.name });
      const value = typeof con[m.name] === "function" ? con[m.name](...m.args) : undefined;
      if (call.drawn) {
        // Counted once drawn: at once, unless the console gave a promise.
        const size = m.args[0].length;
        const drawn = () => tell(size);
        if (value && typeof value.then === "function") value.then(drawn, drawn);
        else drawn();
      }
      if (call.answer !== null) Promise.resolve(value).then((v) => over || answerCall(channel, v ?? 0));
    } else if (m.type === MESSAGE.files) {
      if (folder) folder.apply(m.changes);
    } else if (m.type === MESSAGE.end) {
      const { type, ...how } = m;
      end(how);
    }
  };
  worker.onerror = (e) => end({ fault: (e && e.message) || "the worker failed" });
  Promise.resolve(begin).then(
    ({ module, files }) => over || worker.postMessage({ type: MESSAGE.start, module, channel, files }),
    (e) => end({ fault: "the program could not be loaded: " + (e && e.message ? e.message : e) })
  );
  return { stop, ended };
}
