// node web/site/line_discipline_test.mjs
// The page terminal's line discipline under Node: keys typed (and the
// program's reads, key waits and output between them) against the echo
// the terminal shows and what the program is given; then the console over
// the terminal's output (console.mjs, output.mjs), with a terminal that
// keeps what it is written and animation frames run by hand.
import { lineDiscipline } from "./line_discipline.mjs";
import { createConsole } from "./console.mjs";
import { terminalOutput } from "./output.mjs";

const text = (bytes) => new TextDecoder().decode(bytes);
let failures = 0;
function check(ok, what, detail) {
  if (!ok) {
    failures++;
    console.log("FAIL " + what + (detail ? "\n  " + detail : ""));
  }
}

// Each case is a list of steps: ["out", text] the program writes,
// ["read"] it reads a line (up to 100 bytes), ["read", n] up to n,
// ["key"] it waits for a key, ["type", keys] the learner types. What the
// terminal echoed (all steps' echoes joined), what the program was given
// (a line as its text, "<end>" for an end of the input, a key as
// "key:CODE") and the keys left unread are compared.
const cases = [
  { name: "a line typed at a read", steps: [["read"], ["type", "abc\r"]], echo: "abc\r\n", given: ["abc\n"] },
  { name: "Backspace erases a whole Cyrillic letter", steps: [["read"], ["type", "дя\x7f\x7fа\r"]],
    echo: "дя\b \b\b \bа\r\n", given: ["а\n"] },
  { name: "Backspace over a control character's ^X erases both", steps: [["read"], ["type", "a\x01\x7f\r"]],
    echo: "a^A\b\b  \b\b\r\n", given: ["a\n"] },
  { name: "Backspace over a Tab goes back to where the Tab began, from the prompt's column",
    steps: [["out", "Name: "], ["read"], ["type", "ab\t\x7fc\r"]],
    echo: "ab\t" + "\b".repeat(8) + "c\r\n", given: ["abc\n"] },
  { name: "the column follows the cursor placed by an escape sequence",
    steps: [["out", "\x1b[3;5H"], ["read"], ["type", "\t\x7f\r"]], echo: "\t\b\b\b\b\r\n", given: ["\n"] },
  { name: "Ctrl+U erases the line", steps: [["read"], ["type", "один два\x15x\r"]],
    echo: "один два" + "\b \b".repeat(8) + "x\r\n", given: ["x\n"] },
  { name: "Ctrl+W erases the last word and the blanks after it", steps: [["read"], ["type", "one two  \x17\r"]],
    echo: "one two  " + "\b \b".repeat(5) + "\r\n", given: ["one \n"] },
  { name: "Ctrl+D at a line's start ends the input, not echoed", steps: [["read"], ["type", "\x04"]],
    echo: "", given: ["<end>"] },
  { name: "Ctrl+D after text hands the text over without a line end", steps: [["read"], ["type", "ab\x04"]],
    echo: "ab", given: ["ab"] },
  { name: "Ctrl+Z ends the input, echoed ^Z; the Enter after it belongs to it",
    steps: [["read"], ["type", "\x1a"], ["read"], ["type", "\r"], ["type", "next\r"]],
    echo: "^Z\r\nnext\r\n", given: ["<end>", "next\n"] },
  { name: "a line typed ahead before the program reads is echoed and kept",
    steps: [["type", "early\r"], ["out", "Q? "], ["read"]], echo: "early\r\n", given: ["early\n"] },
  { name: "a read smaller than the line takes it in parts",
    steps: [["read", 2], ["type", "abcd\r"], ["read", 2], ["read", 2]], echo: "abcd\r\n", given: ["ab", "cd", "\n"] },
  { name: "a key wait takes one key unechoed; the rest typed is read as a line",
    steps: [["key"], ["type", "yes\r"], ["read"]], echo: "", given: ["key:121", "es\n"] },
  { name: "an arrow at a key wait is its escape sequence's first byte",
    steps: [["key"], ["type", "\x1b[A"]], echo: "", given: ["key:27"] },
  { name: "keys typed after a key wait, before the program acts, stay unechoed",
    steps: [["key"], ["type", "a"], ["type", "bc"], ["out", "."], ["read"]], echo: "", given: ["key:97", "bc"] },
  { name: "Enter at a key wait is a line end", steps: [["key"], ["type", "\r"]], echo: "", given: ["key:10"] },
  { name: "a key wait takes from a line typed ahead", steps: [["type", "xy\r"], ["key"], ["read"]],
    echo: "xy\r\n", given: ["key:120", "y\n"] },
  { name: "Ctrl+C echoes ^C at a read and ends it", steps: [["read"], ["type", "ab\x03cd"]],
    echo: "ab^C", given: [], interrupted: true },
  { name: "Ctrl+C at a key wait is not echoed", steps: [["key"], ["type", "\x03"]], echo: "", given: [],
    interrupted: true },
];

for (const c of cases) {
  const d = lineDiscipline();
  let echo = "";
  const given = [];
  let interrupted = false;
  const take = (answer) => {
    echo += answer.echo || "";
    if (answer.line) given.push(answer.line.length === 0 ? "<end>" : text(answer.line));
    if (answer.key !== undefined) given.push("key:" + answer.key);
    if (answer.interrupted) interrupted = true;
  };
  for (const [step, arg] of c.steps) {
    if (step === "out") d.wrote(new TextEncoder().encode(arg));
    else if (step === "read") take(d.read(arg || 100));
    else if (step === "key") take(d.key());
    else take(d.type(arg));
  }
  check(echo === c.echo, c.name + ": the echo", JSON.stringify(echo) + " in place of " + JSON.stringify(c.echo));
  check(JSON.stringify(given) === JSON.stringify(c.given), c.name + ": what the program was given",
    JSON.stringify(given) + " in place of " + JSON.stringify(c.given));
  check(interrupted === !!c.interrupted, c.name + ": interrupted " + interrupted);
  check(d.keysLeft() === 0, c.name + ": keys left " + d.keysLeft());
}

// The waits counted (what the page tests step by): a read that found its
// line typed ahead is no wait; one that waits is one, however many keys
// come before its line; after an end nothing waits, and no key goes anywhere.
{
  const d = lineDiscipline();
  d.type("ahead\r");
  d.read(100);
  check(d.waits() === 0 && d.waiting() === "", "a read answered at once is no wait");
  d.read(100);
  d.type("a");
  d.type("b");
  check(d.waits() === 1 && d.waiting() === "line", "one wait while a line is typed", d.waits() + " " + d.waiting());
  d.type("\r");
  d.close();
  check(d.type("x\r").echo === "" && d.keysLeft() === 0 && d.waiting() === "", "after the end, typing goes nowhere");
  d.reset();
  d.read(100);
  check(text(d.type("z\r").line) === "z\n", "after a reset, a new run reads again");
}

// The console: a program's output streams into one write a frame, each
// write's promise resolved once the terminal has taken it; a read that
// waits shows the output before it at once, and the echo comes after it,
// in order; a new run drops what an old one left unwritten.
{
  let frames = [];
  globalThis.requestAnimationFrame = (f) => frames.push(f);
  globalThis.cancelAnimationFrame = () => {};
  const frame = () => frames.splice(0).forEach((f) => f());
  const written = []; // what the terminal was given, one entry a write
  const taken = []; // the terminal's callbacks, run when it has "parsed" a write
  const term = { write: (data, done) => {
    written.push(typeof data === "string" ? data : text(data));
    if (done) taken.push(done);
  } };
  const out = terminalOutput(term);
  const waits = [];
  const con = createConsole(out, { waiting: (kind) => waits.push(kind) }, "<colours>");
  const bytes = (s) => new TextEncoder().encode(s);
  let drawn = 0;
  for (const s of ["one ", "two ", "three\n"]) con.write(bytes(s)).then(() => drawn++);
  check(written.length === 0, "output waits for a frame", JSON.stringify(written));
  frame();
  check(JSON.stringify(written) === JSON.stringify(["one two three\n"]), "a frame's output is one write", JSON.stringify(written));
  await Promise.resolve();
  check(drawn === 0, "no write is resolved before the terminal has it");
  taken.splice(0).forEach((f) => f());
  await new Promise((r) => setTimeout(r, 0));
  check(drawn === 3, "every write of the frame is resolved once the terminal has it: " + drawn);
  let empty = false;
  con.write(new Uint8Array(0)).then(() => (empty = true));
  frame();
  await new Promise((r) => setTimeout(r, 0));
  check(empty, "a frame of nothing but an empty write resolves it");
  written.length = 0;
  con.write(bytes("Name? "));
  const line = con.read(100);
  check(JSON.stringify(written) === JSON.stringify(["Name? "]) && waits.at(-1) === "line",
    "a read that waits shows the prompt before it at once", JSON.stringify(written) + " " + JSON.stringify(waits));
  con.type("ab\r");
  check(JSON.stringify(written) === JSON.stringify(["Name? ", "ab\r\n"]), "the echo follows the prompt, at once",
    JSON.stringify(written));
  check(text(await line) === "ab\n" && waits.at(-1) === "", "the read takes the line and the program runs on");
  written.length = 0;
  con.write(bytes("left over"));
  con.reset();
  out.drop();
  frame();
  check(written.length === 0, "a new run drops what the old one left unwritten", JSON.stringify(written));
}

if (failures) {
  console.log(failures + " failed");
  process.exit(1);
}
console.log("line discipline: " + cases.length + " cases and the console passed");
