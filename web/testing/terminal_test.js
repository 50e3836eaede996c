// node web/testing/terminal_test.js
// The native runs that the faults test keeps for every engine
// (terminal.js): a run kept is taken again only while everything it
// depends on is the same (pty_screens, the program, what is typed, the
// files of its folder); a change to any of them runs the program again.
// pty_screens here is a small script that counts its runs and answers
// with what it was given. Closes with "kept runs: N passed, M failed".
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { terminalRun } = require("./terminal");
const { tally } = require("./checks");

const { check, main } = tally("kept runs");
const work = fs.mkdtempSync(path.join(os.tmpdir(), "kept-runs-"));
const build = path.join(work, "build");
const screens = path.join(build, "tests", "pty_screens");
const count = path.join(work, "runs");
const program = path.join(work, "program");
const dir = path.join(work, "folder");
const kept = path.join(work, "kept", "case.json");

// pty_screens' stand-in: its runs counted in `count`, what it was typed in
// its answer.
const stand_in = (extra) => `#!/bin/sh
echo run >>"${count}"
typed=$(od -An -tx1 | tr -d ' \\n')
echo "{\\"screens\\": [], \\"status\\": 0, \\"signal\\": 0, \\"typed\\": \\"$typed\\"}"
# ${extra}
`;
fs.mkdirSync(path.dirname(screens), { recursive: true });
fs.mkdirSync(dir);
fs.writeFileSync(screens, stand_in("first"), { mode: 0o755 });
fs.writeFileSync(program, "a program");
fs.writeFileSync(path.join(dir, "data.txt"), "its data");
const runs = () => (fs.existsSync(count) ? fs.readFileSync(count, "utf8").split("\n").length - 1 : 0);
const typed = { lines: ["ab\r"], keys: ["q"] };

main(async () => {
  try {
    // Each step: what it changes first, whether the program runs, and
    // whether the answer is kept with the run's file (`keep`).
    const steps = [
      ["the first run", () => {}, true],
      ["the same run again, taken from what was kept", () => {}, false],
      ["a program changed", () => fs.writeFileSync(program, "a program, changed"), true],
      ["other lines typed", () => (typed.lines = ["ac\r"]), true],
      ["a file of its folder changed", () => fs.writeFileSync(path.join(dir, "data.txt"), "other data"), true],
      ["a file added to its folder", () => fs.writeFileSync(path.join(dir, "more.txt"), ""), true],
      ["pty_screens changed", () => fs.writeFileSync(screens, stand_in("second")), true],
      ["nothing changed since", () => {}, false],
      ["without a file to keep it in", () => {}, true, false],
    ];
    for (const [what, change, runsAgain, keep = true] of steps) {
      change();
      const before = runs();
      const answer = await terminalRun(build, { dir, program, ...typed }, keep ? kept : null);
      const ran = runs() - before === 1;
      const expected = Buffer.from("L " + Buffer.from(typed.lines[0]).toString("hex") + "\nK 71\n").toString("hex");
      check(ran === runsAgain && answer.typed === expected,
        `${what}: ${runsAgain ? "runs the program" : "takes the kept answer"} (${ran ? "ran" : "did not run"}), ` +
          `the answer for what was typed`);
    }
    const left = fs.readdirSync(path.dirname(kept));
    check(left.length === 1, `only the kept answer is left where it is kept: ${left.join(" ")}`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
});
