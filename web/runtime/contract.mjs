// The contract between a lesson program and the page's console, written
// once. Each page function here is the import of that name in the module
// "con" (console/backends/web/web.cpp, CON_PAGE), a method of the same
// name on every host of program.mjs (the page's worker, worker.mjs; Node's,
// node.mjs) and a function of the same name on the console that the page
// gives a program (web/site/lesson.mjs); run.mjs hands each call on by its
// name. Adding one is a line here, its import in web.cpp and the console's
// function.
//
// For each: the program's arguments ("number" as given; "text" a pointer
// and a size in the program's memory, read as UTF-8; "bytes" a copy of the
// program's bytes, handed over whole), and what the program waits for:
// nothing (the page is told and the program goes on), a number or bytes
// (the worker blocks until the page has answered through the channel,
// channel.mjs). A call that waits for nothing is no message of its own:
// it is a record in the channel's ring (channel.mjs: putRecord), in the
// program's order, which the page takes once a frame and before any call
// that waits, so that a flood of lines costs a message a frame; its bytes
// are the call's one "bytes" argument as it stands, or else its arguments
// as JSON. Standard output and standard error (WASI descriptors 1 and 2)
// are the calls conWrite and conError. Output (drawn) flows as at a
// terminal: the console's function may return a promise that settles once
// those bytes are drawn (else they count as drawn at once); the page frees
// them in the ring then, and the worker puts at most the ring's size
// (channel.mjs: OUTPUT_WINDOW) ahead of what is drawn, the program's next
// write waiting meanwhile.
export const PAGE_CALLS = {
  conWrite: { args: ["bytes"], answer: null, drawn: true }, // descriptor 1, UTF-8
  conError: { args: ["bytes"], answer: null, drawn: true }, // descriptor 2, as written
  conRead: { args: ["number"], answer: "bytes" }, // (size) up to size typed bytes; none at the end of input
  conKey: { args: [], answer: "number" }, // the next key's first byte, not echoed
  conTone: { args: ["number", "number"], answer: "number" }, // (hz, ms) returns once played
  conSound: { args: ["text"], answer: null }, // (name) a sound file of the lesson
};

// Besides these, the console has its ends, called once by the page's side
// (run.mjs) as a run ends: onExit(status, leaks) (leaks: {blocks, bytes}
// that new gave and nothing deleted, or undefined) and onFault(how) for a
// program stopped where a terminal's would have been by a signal
// (program.mjs: {fault, cause, signal, file, line}).

// The messages between the page (page.mjs) and a program's worker
// (worker.mjs), by their type:
// page -> worker
//   {type: "start", module, channel, files}  the compiled program, the
//       channel (a SharedArrayBuffer, channel.mjs) and its folder's files
// worker -> page
//   {type: "call", name, args}  a page function of PAGE_CALLS that waits,
//       its arguments as the contract says; answered through the channel
//       (answerCall), never by a message
//   {type: "output"}            the ring has records the page has not
//       taken (channel.mjs); told once until the page takes them
//   {type: "files", changes}    what the program changed in its folder
//       (folder.mjs: takeChanges)
//   {type: "end", ...how}       how the program ended (program.mjs)
export const MESSAGE = { start: "start", call: "call", output: "output", files: "files", end: "end" };

// A call's arguments as the bytes of its record in the ring, and back.
const asBytes = (call) => call.args.length === 1 && call.args[0] === "bytes";
export const CALL_NAMES = Object.keys(PAGE_CALLS);
export function recordBytes(name, args) {
  return asBytes(PAGE_CALLS[name]) ? args[0] : new TextEncoder().encode(JSON.stringify(args));
}
export function recordArgs(name, bytes) {
  return asBytes(PAGE_CALLS[name]) ? [bytes] : JSON.parse(new TextDecoder().decode(bytes));
}
