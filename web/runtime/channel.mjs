// The channel between the page and a program's worker: a SharedArrayBuffer
// of a few 32-bit words, then the bytes of an answer, then the ring of
// the program's calls that wait for nothing (its output, a sound).

// The size of the ring in bytes (a power of two): the most the worker puts
// ahead of what the page has drawn. Past it, the program's next write
// waits for the page. A flood moves about a ring each two frames (taken at
// one, drawn by the next): a larger ring is faster, but WebKit's memory
// under a flood grows with what each frame hands the terminal.
export const OUTPUT_WINDOW = 64 * 1024;

export const CHANNEL = {
  state: 0, // 0 while a call waits, 1 once the page has answered
  value: 1, // the answer: a number, or how many bytes of the answer
  pause: 2, // never changes: a pause waits on it with a timeout
  written: 3, // the bytes the worker has put in the ring, counted by the worker (wraps)
  freed: 4, // the bytes of the ring the page is done with, counted by the page (wraps)
  asked: 5, // 1 once the worker has told the page of bytes it has not taken yet
  words: 8,
  data: 32, // where the bytes of an answer begin
  ring: 32 + 65536, // where the ring begins
  size: 32 + 65536 + OUTPUT_WINDOW,
};

// The most bytes one answer can hold.
export const ANSWER_ROOM = CHANNEL.ring - CHANNEL.data;

// The page's answer to the call that waits: a number, or bytes (at most
// the channel's room), then the worker is woken.
export function answerCall(channel, value) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  if (value instanceof Uint8Array) {
    const data = new Uint8Array(channel, CHANNEL.data, ANSWER_ROOM);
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

// The calls that wait for nothing go through the ring in the program's
// order, not as a message each: a record of a 4-byte head (the call's
// number in the low byte, the size of what follows above it) and the
// call's bytes. The worker puts records there and tells the page (tell(),
// a message) only where the page has taken all it was told of, so that a
// flood makes a message for each time the page takes, not for each line.
// The page takes all there is once a frame when told, and at once before
// it handles a call that waits or the end, which come after all the ring
// holds; it frees the bytes of output once drawn.
const HEAD = 4;
// The most bytes of one record; a longer call is cut into several (their
// number is the low byte of the head, their size the rest).
export const RECORD_ROOM = OUTPUT_WINDOW / 4;

// `bytes` into the ring at the count `at` (wrapping), or out of it.
function ringCopy(ring, at, bytes, out) {
  const pos = at & (OUTPUT_WINDOW - 1);
  const first = Math.min(bytes.length, OUTPUT_WINDOW - pos);
  if (out) {
    bytes.set(ring.subarray(pos, pos + first));
    bytes.set(ring.subarray(0, bytes.length - first), first);
  } else {
    ring.set(bytes.subarray(0, first), pos);
    ring.set(bytes.subarray(first), 0);
  }
}

// The worker's side: the call numbered `call` with its bytes, as records,
// each waiting while the ring has no room for it. A flood puts thousands
// a frame: nothing here makes garbage.
export function putRecord(channel, call, bytes, tell) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  const ring = new Uint8Array(channel, CHANNEL.ring, OUTPUT_WINDOW);
  let at = 0;
  do {
    const piece = bytes.subarray(at, at + RECORD_ROOM);
    const need = HEAD + piece.length;
    const written = signal[CHANNEL.written]; // only this side changes it
    for (;;) {
      const freed = Atomics.load(signal, CHANNEL.freed);
      if (OUTPUT_WINDOW - ((written - freed) | 0) >= need) break;
      Atomics.wait(signal, CHANNEL.freed, freed);
    }
    const head = call | (piece.length << 8);
    for (let i = 0; i < HEAD; i++) ring[(written + i) & (OUTPUT_WINDOW - 1)] = head >>> (8 * i);
    ringCopy(ring, written + HEAD, piece);
    Atomics.store(signal, CHANNEL.written, (written + need) | 0);
    if (Atomics.exchange(signal, CHANNEL.asked, 1) === 0) tell();
    at += piece.length;
  } while (at < bytes.length);
}

// The page's side: the records in the ring past `taken` (the count of what
// the page took before, wrapping as the worker's does), as [call, bytes,
// size in the ring], the bytes of records in a row of one call that
// `joins` joined into one (all in one copy of the ring); any the worker
// puts there after this are told again.
export function takeRecords(channel, taken, joins) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  const ring = new Uint8Array(channel, CHANNEL.ring, OUTPUT_WINDOW);
  Atomics.store(signal, CHANNEL.asked, 0);
  const all = new Uint8Array((Atomics.load(signal, CHANNEL.written) - taken) | 0);
  ringCopy(ring, taken, all, true);
  // Each record's bytes moved down over the heads before them.
  const records = [];
  let to = 0;
  for (let at = 0; at < all.length; ) {
    const head = all[at] | (all[at + 1] << 8) | (all[at + 2] << 16) | (all[at + 3] << 24);
    const call = head & 0xff, size = head >>> 8;
    const last = records[records.length - 1];
    all.copyWithin(to, at + HEAD, at + HEAD + size);
    if (last && last[0] === call && joins(call)) {
      last[2] += size;
      last[3] += HEAD + size;
    } else {
      records.push([call, to, size, HEAD + size]);
    }
    to += size;
    at += HEAD + size;
  }
  return records.map(([call, from, size, room]) => [call, all.subarray(from, from + size), room]);
}

// The page is done with `size` more bytes of the ring: the worker may put
// more.
export function freeRecords(channel, size) {
  const signal = new Int32Array(channel, 0, CHANNEL.words);
  Atomics.add(signal, CHANNEL.freed, size);
  Atomics.notify(signal, CHANNEL.freed);
}
