// The worker that runs one lesson program for the page (page.mjs). Each
// page function of the contract (contract.mjs) is a message to the page,
// {type: "call", name, args}, under its own name, or one that waits for
// nothing a record in the channel's ring (channel.mjs); one that waits for
// an answer (a line, a key, a tone) blocks this worker with Atomics.wait on
// the channel, a SharedArrayBuffer, until the page has put the answer there
// and woken it with Atomics.notify (channel.mjs); a pause waits there with a
// timeout alone. Ending this worker ends the program at once, whatever it
// does. The program's folder (folder.mjs) is made of the files the page
// gives; what the program changes there goes back to the page as it
// completes a change (at most every 100 ms), before every wait and at the
// end. The messages are those of the contract (MESSAGE).
import { runProgram } from "./program.mjs";
import { CHANNEL, ANSWER_ROOM, awaitAnswer, putRecord } from "./channel.mjs";
import { PAGE_CALLS, MESSAGE, CALL_NAMES, recordBytes } from "./contract.mjs";
import { Folder } from "./folder.mjs";

// The folder's changes to the page, their bytes handed over.
function sendChanges(folder) {
  const changes = folder.takeChanges();
  if (changes.length === 0) return;
  postMessage({ type: MESSAGE.files, changes }, changes.filter(([, b]) => b).map(([, b]) => b.buffer));
}

// The host of program.mjs in the page: every page function forwarded
// under its name; one that waits for nothing (output, a sound) as a record
// in the channel's ring, the page told once until it takes them, waiting
// while the ring is full of what the page has not drawn; one that waits
// as a message, its bytes handed over, after the folder's changes, and
// one answered with bytes asks for at most what the channel holds.
function pageHost(channel, folder) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  const host = {
    terminal: true,
    folder,
    // Nobody wakes a pause: it ends with its timeout.
    sleep: (ms) => {
      sendChanges(folder);
      return Atomics.wait(signal, CHANNEL.pause, 0, ms);
    },
  };
  const tell = () => postMessage({ type: MESSAGE.output });
  for (const [name, call] of Object.entries(PAGE_CALLS)) {
    const number = CALL_NAMES.indexOf(name);
    if (call.answer === null) {
      host[name] = (...args) => putRecord(channel, number, recordBytes(name, args), tell);
      continue;
    }
    host[name] = (...args) => {
      const handed = args.filter((a) => a instanceof Uint8Array).map((a) => a.buffer);
      const send = () => postMessage({ type: MESSAGE.call, name, args }, handed);
      if (call.answer === "bytes") args[0] = Math.min(args[0], ANSWER_ROOM);
      sendChanges(folder);
      return awaitAnswer(channel, send, call.answer === "bytes");
    };
  }
  return host;
}

onmessage = async (event) => {
  const m = event.data;
  if (m.type !== MESSAGE.start) return;
  // A change sent as it completes, but not more often than every 100 ms:
  // a loop that writes and closes a file again and again would otherwise
  // send it whole each time. Every wait and the end send what is left.
  let sent = -Infinity;
  const changed = () => {
    if (performance.now() - sent < 100) return;
    sendChanges(folder);
    sent = performance.now();
  };
  const folder = new Folder(m.files || {}, { onChange: changed });
  const end = await runProgram(m.module, pageHost(m.channel, folder));
  sendChanges(folder);
  postMessage({ type: MESSAGE.end, ...end });
};
