// How a lesson program was stopped where a terminal's would have been
// stopped by a signal, for the page to say in the learner's words. The
// causes, and the signal a program at a terminal gets for each:
//   "null read", "null write", "null"   a null pointer read through, written
//                                       through, or otherwise used       SIGSEGV
//   "stack"     the stack ran out (a local array too large, recursion    SIGSEGV
//               without end)
//   "memory"    an address outside the program's memory                  SIGSEGV
//   "divide"    an integer divided by zero                               SIGFPE
//   "overflow"  an integer division whose result does not fit            SIGFPE
//   "abort"     abort(): a failed assert, the lesson's own call        SIGABRT
//   "exception" an exception that nothing caught (.at() past the end's
//               std::out_of_range, a throw): std::terminate(), abort()
//               (console/backends/web/start.cpp)                         SIGABRT
//   "heap"      delete of a block twice, of an address that new did not
//               give, or of a block written past its end (the layer's
//               new and delete, console/backends/web/heap.cpp)        SIGABRT
//   "broke"     any other trap                                           SIGILL
// The lesson's own checks say why and where (console/backends/web/faults.cpp,
// the import con.fault); the engine's message of a trap says the rest; a
// write through a null pointer made inside the C library shows in the
// lowest addresses (guardTouched).
export const SIGNALS = {
  "null read": 11, "null write": 11, null: 11, stack: 11, memory: 11,
  divide: 8, overflow: 8, abort: 6, exception: 6, heap: 6, broke: 4,
};

// The lowest addresses are the bottom of the stack, which the linker puts
// first in memory: nothing of the program lives there, and the stack comes
// down to them only when it has all but run out. They hold zeros from the
// start; any other byte there was written through a null pointer (or one
// near it), unless the stack itself came down that far, through the bytes
// just above them first.
export const GUARD = 4096;
const ABOVE = 256;

export function guardTouched(memory) {
  const words = new Uint32Array(memory.buffer, 0, (GUARD + ABOVE) / 4);
  const low = GUARD / 4;
  let touched = false;
  for (let i = 0; i < low && !touched; i++) touched = words[i] !== 0;
  if (!touched) return false;
  for (let i = low; i < words.length; i++) if (words[i] !== 0) return false;
  return true;
}

// The cause of a trap `error`, given what the program's own checks said
// (announced, or null) and its stack pointer at the trap. Each engine words
// its traps its own way: Chromium's, Firefox's and WebKit's are matched.
export function causeOf(error, announced, stackPointer) {
  if (announced) return announced;
  const text = String((error && error.message) || error);
  if (/call stack|recursion/i.test(text)) return "stack";
  if (/divi\w* by zero/i.test(text)) return "divide";
  if (/unrepresentable|integer overflow/i.test(text)) return "overflow";
  if (/out of bounds/i.test(text))
    return typeof stackPointer === "number" && (stackPointer < GUARD + ABOVE || stackPointer >= 2 ** 31) ? "stack" : "memory";
  return "broke";
}
