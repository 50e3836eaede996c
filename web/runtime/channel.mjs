// The channel between the page and a program's worker: a SharedArrayBuffer
// of a few 32-bit words, then the bytes of an answer.
export const CHANNEL = {
  state: 0, // 0 while a call waits, 1 once the page has answered
  value: 1, // the answer: a key, or how many bytes of a line
  pause: 2, // never changes: a pause waits on it with a timeout
  words: 4,
  data: 16, // where the bytes begin
  size: 16 + 65536,
};
