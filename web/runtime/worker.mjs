// The worker that runs one lesson program for the page (page.mjs). The
// program's output and its calls to the page are messages; a call that
// waits (a line, a key, a tone) blocks this worker with Atomics.wait on the
// channel, a SharedArrayBuffer, until the page has put the answer there
// and woken it with Atomics.notify; a pause waits there with a timeout
// alone. Ending this worker ends the program at once, whatever it does.
// The program's folder (folder.mjs) is made of the files the page gives;
// what the program changes there goes back to the page as it completes a
// change (at most every 100 ms), before every wait and at the end.
//
// From the page: {type: "start", module, channel, files}.
// To the page: {type: "write", bytes} (descriptor 1), {type: "error",
// bytes} (descriptor 2), {type: "call", name, args} (the page answers
// through the channel: state, value or length, then the bytes), {type:
// "files", changes} (the folder's changes, folder.mjs: takeChanges), and at
// the end {type: "end", code} or {type: "end", fault}.
import { runProgram } from "./program.mjs";
import { CHANNEL } from "./channel.mjs";
import { Folder } from "./folder.mjs";

// The folder's changes to the page, their bytes handed over.
function sendChanges(folder) {
  const changes = folder.takeChanges();
  if (changes.length === 0) return;
  postMessage({ type: "files", changes }, changes.filter(([, b]) => b).map(([, b]) => b.buffer));
}

function hostOver(channel, folder) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  const data = new Uint8Array(channel, CHANNEL.data);
  const call = (name, ...args) => {
    sendChanges(folder);
    Atomics.store(signal, CHANNEL.state, 0);
    postMessage({ type: "call", name, args });
    Atomics.wait(signal, CHANNEL.state, 0);
    return signal[CHANNEL.value];
  };
  return {
    terminal: true,
    folder,
    write: (bytes) => postMessage({ type: "write", bytes }, [bytes.buffer]),
    error: (bytes) => postMessage({ type: "error", bytes }, [bytes.buffer]),
    read(size) {
      const n = call("conRead", Math.min(size, data.length));
      return data.slice(0, n);
    },
    key: () => call("conKey"),
    tone: (hz, ms) => call("conTone", hz, ms),
    // Nobody wakes a pause: it ends with its timeout.
    sleep: (ms) => {
      sendChanges(folder);
      return Atomics.wait(signal, CHANNEL.pause, 0, ms);
    },
    sound: (name) => postMessage({ type: "call", name: "conSound", args: [name], noReply: true }),
  };
}

onmessage = async (event) => {
  const m = event.data;
  if (m.type !== "start") return;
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
  const end = await runProgram(m.module, hostOver(m.channel, folder));
  sendChanges(folder);
  postMessage({ type: "end", ...end });
};
