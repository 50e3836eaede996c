// The native side of the page tests: a native program run in a
// pseudo-terminal by BUILD/tests/pty_screens, typed at as a learner types
// at a terminal, and the terminal's screens at each of its waits and at
// its end, as its screen model gives them.
"use strict";
const { execFile } = require("child_process");
const crypto = require("crypto");
const fs = require("fs");
const path = require("path");

// The bytes of `s` (UTF-8) in hexadecimal, as pty_screens reads them.
const hex = (s) => Buffer.from(s, "utf8").toString("hex");

// What a run depends on, as one digest: the bytes of pty_screens and of
// the program, what is typed, and the files of its folder.
function runDigest(build, dir, program, script) {
  const hash = crypto.createHash("sha256");
  for (const file of [path.join(build, "tests/pty_screens"), program]) hash.update(fs.readFileSync(file));
  hash.update(script);
  for (const entry of fs.readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    hash.update(entry.name + "\0");
    if (entry.isFile()) hash.update(fs.readFileSync(path.join(dir, entry.name)));
  }
  return hash.digest("hex");
}

// The program `program` started in the folder `dir` under BUILD/tests/
// pty_screens, `lines` typed at its line prompts and `keys` at its key
// waits, each as it stands (a line with its own Enter): pty_screens'
// answer (its screens, the signal or status it ended with). With `kept`
// (a file), the answer is kept there with the digest of what it depends on,
// and a later run with the same digest (another engine's test, say) takes
// it from there in place of running the program again.
async function terminalRun(build, { dir, program, lines, keys }, kept = null) {
  const script = lines.map((l) => "L " + hex(l)).concat(keys.map((k) => "K " + hex(k))).join("\n") + "\n";
  if (!kept) return ptyScreens(build, dir, program, script);
  const digest = runDigest(build, dir, program, script);
  try {
    const was = JSON.parse(fs.readFileSync(kept, "utf8"));
    if (was.digest === digest) return was.answer;
  } catch (e) {} // none kept yet, or one being written
  const answer = await ptyScreens(build, dir, program, script);
  // Written whole, then renamed: a test beside this one reads all of it or none.
  fs.mkdirSync(path.dirname(kept), { recursive: true });
  const writing = `${kept}.${process.pid}`;
  fs.writeFileSync(writing, JSON.stringify({ digest, answer }));
  fs.renameSync(writing, kept);
  return answer;
}

function ptyScreens(build, dir, program, script) {
  return new Promise((resolve, reject) => {
    const child = execFile(path.join(build, "tests/pty_screens"), ["--dir", dir, program],
      { maxBuffer: 64 << 20 }, (error, stdout) => (error ? reject(error) : resolve(JSON.parse(stdout))));
    child.stdin.end(script);
  });
}

module.exports = { hex, terminalRun };
