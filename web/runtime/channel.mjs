// The channel between the page and a program's worker: a SharedArrayBuffer
// of a few 32-bit words, then the bytes of an answer.
export const CHANNEL = {
  state: 0, // 0 while a call waits, 1 once the page has answered
  value: 1, // the answer: a number, or how many bytes of the answer
  pause: 2, // never changes: a pause waits on it with a timeout
  drawn: 3, // the bytes of output the page has drawn, counted by the page (wraps)
  words: 4,
  data: 16, // where the bytes begin
  size: 16 + 65536,
};

// The page's answer to the call that waits: a number, or bytes (at most
// the channel's room), then the worker is woken.
export function answerCall(channel, value) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  if (value instanceof Uint8Array) {
    const data = new Uint8Array(channel, CHANNEL.data);
    const n = Math.min(value.length, data.length);
    data.set(value.subarray(0, n));
    value = n;
  }
  signal[CHANNEL.value] = value | 0;
  Atomics.store(signal, CHANNEL.state, 1);
  Atomics.notify(signal, CHANNEL.state);
}

// The worker's side of a call that waits: send(), which tells the page,
// then blocks until the page has answered; gives the number, or a copy of
// the bytes where bytes is true.
export function awaitAnswer(channel, send, bytes) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  Atomics.store(signal, CHANNEL.state, 0);
  send();
  Atomics.wait(signal, CHANNEL.state, 0);
  const value = signal[CHANNEL.value];
  return bytes ? new Uint8Array(channel, CHANNEL.data, value).slice() : value;
}

// The most output the worker sends ahead of what the page has drawn, in
// bytes: past it, the program's next write waits for the page.
export const OUTPUT_WINDOW = 16 * 1024;

// The page has drawn `size` more bytes of output: the worker may go on.
export function countDrawn(channel, size) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  Atomics.add(signal, CHANNEL.drawn, size);
  Atomics.notify(signal, CHANNEL.drawn);
}

// The worker's side: before output of `size` bytes, wait while more than
// the window of what was sent (`sent`, counted here) is not yet drawn; gives
// the count with these bytes.
export function awaitDrawn(channel, sent, size) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  for (;;) {
    const drawn = Atomics.load(signal, CHANNEL.drawn);
    if (((sent - drawn) | 0) <= OUTPUT_WINDOW) break;
    Atomics.wait(signal, CHANNEL.drawn, drawn);
  }
  return (sent + size) | 0;
}

// The most bytes one answer can hold.
export const ANSWER_ROOM = CHANNEL.size - CHANNEL.data;
