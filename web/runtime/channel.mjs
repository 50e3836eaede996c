// The most output the worker puts ahead of what the page has drawn, in
// bytes: the size of the channel's output ring (a power of two). Past it,
// the program's next write waits for the page. It holds a few frames of
// what the page's terminal takes in, so that a flood never waits a frame
// for room.
export const OUTPUT_WINDOW = 256 * 1024;

// The channel between the page and a program's worker: a SharedArrayBuffer
// of a few 32-bit words, then the bytes of an answer, then the ring of the
// program's standard output.
export const CHANNEL = {
  state: 0, // 0 while a call waits, 1 once the page has answered
  value: 1, // the answer: a number, or how many bytes of the answer
  pause: 2, // never changes: a pause waits on it with a timeout
  drawn: 3, // the bytes of output sent by message that the page has drawn (wraps)
  written: 4, // the bytes the worker has put in the ring, counted by the worker (wraps)
  freed: 5, // the bytes of the ring the page has drawn, counted by the page (wraps)
  asked: 6, // 1 once the worker has told the page of bytes it has not taken yet
  words: 8,
  data: 32, // where the bytes of an answer begin
  ring: 32 + 65536, // where the output ring begins
  size: 32 + 65536 + OUTPUT_WINDOW,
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
export const ANSWER_ROOM = CHANNEL.ring - CHANNEL.data;

// Standard output goes through the ring, not by a message for each write:
// the worker puts the bytes there and tells the page (tell(), a message)
// only where the page has taken all it was told of, so a flood makes a
// message for each time the page takes, not for each line. The page takes
// what is there once a frame, and at once before it handles any other
// message of the worker, so that the program's output stays in its order
// among its calls; it frees the bytes once drawn.

// The worker's side: `bytes` into the ring, waiting while it is full.
export function putOutput(channel, bytes, tell) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  const ring = new Uint8Array(channel, CHANNEL.ring, OUTPUT_WINDOW);
  let at = 0;
  while (at < bytes.length) {
    const written = signal[CHANNEL.written]; // only this side changes it
    let room;
    for (;;) {
      const freed = Atomics.load(signal, CHANNEL.freed);
      room = OUTPUT_WINDOW - ((written - freed) | 0);
      if (room > 0) break;
      Atomics.wait(signal, CHANNEL.freed, freed);
    }
    const n = Math.min(room, bytes.length - at);
    const pos = written & (OUTPUT_WINDOW - 1);
    const first = Math.min(n, OUTPUT_WINDOW - pos);
    ring.set(bytes.subarray(at, at + first), pos);
    if (n > first) ring.set(bytes.subarray(at + first, at + n), 0);
    Atomics.store(signal, CHANNEL.written, (written + n) | 0);
    at += n;
    if (Atomics.exchange(signal, CHANNEL.asked, 1) === 0) tell();
  }
}

// The page's side: a copy of the bytes in the ring past `taken` (the count
// of what the page took before, wrapping as the worker's does); any the
// worker puts there after this are told again.
export function takeOutput(channel, taken) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  Atomics.store(signal, CHANNEL.asked, 0);
  const n = (Atomics.load(signal, CHANNEL.written) - taken) | 0;
  const ring = new Uint8Array(channel, CHANNEL.ring, OUTPUT_WINDOW);
  const pos = taken & (OUTPUT_WINDOW - 1);
  const first = Math.min(n, OUTPUT_WINDOW - pos);
  const bytes = new Uint8Array(n);
  bytes.set(ring.subarray(pos, pos + first));
  if (n > first) bytes.set(ring.subarray(0, n - first), first);
  return bytes;
}

// The page has drawn `size` more bytes of the ring: the worker may put more.
export function freeOutput(channel, size) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  Atomics.add(signal, CHANNEL.freed, size);
  Atomics.notify(signal, CHANNEL.freed);
}
