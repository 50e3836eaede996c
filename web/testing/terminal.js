// The native side of the page tests: a native program run in a
// pseudo-terminal by BUILD/tests/pty_screens, typed at as a learner types
// at a terminal, and the terminal's screens at each of its waits and at
// its end, as its screen model gives them.
"use strict";
const { execFile } = require("child_process");
const path = require("path");

// The bytes of `s` (UTF-8) in hexadecimal, as pty_screens reads them.
const hex = (s) => Buffer.from(s, "utf8").toString("hex");

// The program `program` started in the folder `dir` under BUILD/tests/
// pty_screens, `lines` typed at its line prompts and `keys` at its key
// waits, each as it stands (a line with its own Enter): pty_screens'
// answer (its screens, the signal or status it ended with).
function terminalRun(build, { dir, program, lines, keys }) {
  const script = lines.map((l) => "L " + hex(l)).concat(keys.map((k) => "K " + hex(k))).join("\n") + "\n";
  return new Promise((resolve, reject) => {
    const child = execFile(path.join(build, "tests/pty_screens"), ["--dir", dir, program],
      { maxBuffer: 64 << 20 }, (error, stdout) => (error ? reject(error) : resolve(JSON.parse(stdout))));
    child.stdin.end(script);
  });
}

module.exports = { hex, terminalRun };
