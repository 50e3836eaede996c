// node web/console_tables_test.mjs
// The page's terminal colours and colour-reset escape as read from the
// console layer's C++ tables (console_tables.mjs): the real files give the
// console's colours in ANSI order, and a build whose tables are missing or
// broken fails.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { consoleTables } from "./console_tables.mjs";

const top = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
let failures = 0;
const check = (ok, what) => {
  if (!ok) {
    failures++;
    console.log("FAIL " + what);
  }
};

// Console colour 1 is blue and 4 red, 6 brown-yellow, 9 bright blue: in
// ANSI order red comes first, blue fourth.
const { theme, coloursBack } = consoleTables(top);
const want = { black: "#000000", red: "#800000", blue: "#000080", yellow: "#808000", white: "#c0c0c0",
  brightRed: "#ff0000", brightBlue: "#0000ff", brightWhite: "#ffffff", foreground: "#c0c0c0", background: "#000000" };
for (const [name, colour] of Object.entries(want)) check(theme[name] === colour, `${name} is ${theme[name]}, not ${colour}`);
check(Object.keys(theme).length === 20, "16 colours and the window's four: " + Object.keys(theme).length);
check(coloursBack === "\x1b[0m\x1b]110;\x07\x1b]111;\x07", "the colours back: " + JSON.stringify(coloursBack));

// A copy of the layer's two files, each broken in turn.
const broken = [
  ["console/core/palette.cpp", (s) => s.replace(/"#C0C0C0", /, ""), /kPalette is not 16 colours/],
  ["console/core/palette.cpp", (s) => s.replace("kAnsi", "kOrder"), /no table kAnsi/],
  ["console/core/escapes.h", (s) => s.replace("kWindowColoursReset", "kReset"), /no constant kWindowColoursReset/],
  ["console/core/escapes.h", () => null, /ENOENT/],
];
for (const [file, change, error] of broken) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "tables-"));
  for (const f of ["console/core/palette.cpp", "console/core/escapes.h"]) {
    fs.mkdirSync(path.dirname(path.join(copy, f)), { recursive: true });
    const text = fs.readFileSync(path.join(top, f), "utf8");
    const changed = f === file ? change(text) : text;
    if (changed !== null) fs.writeFileSync(path.join(copy, f), changed);
  }
  let said = "";
  try {
    consoleTables(copy);
  } catch (e) {
    said = String(e.message);
  }
  check(error.test(said), `${file} broken (${error}): the build fails, saying ${JSON.stringify(said)}`);
  fs.rmSync(copy, { recursive: true, force: true });
}

if (failures) {
  console.log(failures + " failed");
  process.exit(1);
}
console.log("console tables: passed");
