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
import { CHANNEL, answerCall, takeRecords, freeRecords } from "./channel.mjs";
import { PAGE_CALLS, MESSAGE, CALL_NAMES, recordArgs } from "./contract.mjs";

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
  // The calls that wait for nothing, taken from the channel's ring in the
  // program's order (channel.mjs) and handed to the console, the bytes of
  // one call's records in a row joined into one; a record is freed in the
  // ring once done, output once drawn.
  let taken = 0; // the ring's bytes taken (wraps as the worker's count does)
  const joins = (number) => PAGE_CALLS[CALL_NAMES[number]].drawn === true;
  const takeRing = () => {
    if (over) return;
    for (const [number, bytes, size] of takeRecords(channel, taken, joins)) {
      taken = (taken + size) | 0;
      const name = CALL_NAMES[number];
      const f = con[name];
      const value = typeof f === "function" ? f(...recordArgs(name, bytes)) : undefined;
      const done = () => over || freeRecords(channel, size);
      if (PAGE_CALLS[name].drawn && value && typeof value.then === "function") value.then(done, done);
      else done();
      if (over) return; // the console ended the run
    }
  };
  // Told there is output: taken at the next animation frame (a page that
  // gets no frames, as one behind others, within a tenth of a second; under
  // Node, at once after this turn), so that a flood is taken a frame's
  // worth at a time.
  let pending = false;
  const takeSoon = () => {
    if (pending) return;
    pending = true;
    const take = () => {
      if (!pending) return;
      pending = false;
      takeRing();
    };
    if (typeof requestAnimationFrame === "function") requestAnimationFrame(take);
    setTimeout(take, typeof requestAnimationFrame === "function" ? 100 : 0);
  };
  worker.onmessage = (event) => {
    const m = event.data;
    if (over) return;
    if (m.type === MESSAGE.output) return takeSoon();
    // What the program wrote before this message comes first: a call
    // that waits or the end comes after all the ring holds.
    takeRing();
    if (m.type === MESSAGE.call) {
      const call = PAGE_CALLS[m.name];
      if (!call || call.answer === null) return end({ fault: "the page has no function " + m.name });
      const value = typeof con[m.name] === "function" ? con[m.name](...m.args) : undefined;
      Promise.resolve(value).then((v) => over || answerCall(channel, v ?? 0));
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
