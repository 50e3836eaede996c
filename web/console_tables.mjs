// The terminal's colours and escapes as the console layer defines them, for
// the lesson page: the 16 colours of console/core/palette.cpp in ANSI
// order (the page's terminal theme) and the escapes that give a terminal
// its own colours back (console/core/escapes.h), read from those files when
// the site is built. A build that cannot read them fails: the page never
// keeps a copy of its own.
//
// As an esbuild plugin, the page's import of "console:tables" is the
// module of those tables:
//   export const theme = { black, red, ..., brightWhite, background, foreground, cursor, cursorAccent };
//   export const coloursBack = "...";   // the colours off, then the window's colours reset
import fs from "node:fs";
import path from "node:path";

// The array `name` of C++ `source`, its items as text (strings) or numbers.
function cppArray(source, name, file) {
  const m = new RegExp(name + "\\s*\\[\\s*\\d*\\s*\\]\\s*=\\s*\\{([^}]*)\\}").exec(source);
  if (!m) throw new Error(file + ": no table " + name);
  return m[1].split(",").map((s) => s.trim()).filter(Boolean).map((s) => (/^"/.test(s) ? JSON.parse(s) : Number(s)));
}

// A C++ string constant `name` of `source`, its octal and hex escapes read.
function cppString(source, name, file) {
  const m = new RegExp(name + "\\s*=\\s*((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+);").exec(source);
  if (!m) throw new Error(file + ": no constant " + name);
  return [...m[1].matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((p) => p[1].replace(/\\(?:([0-7]{1,3})|x([0-9a-fA-F]+)|(.))/g,
    (all, octal, hex, c) => octal ? String.fromCharCode(parseInt(octal, 8)) : hex ? String.fromCharCode(parseInt(hex, 16))
      : { n: "\n", r: "\r", t: "\t", a: "\x07", "\\": "\\", '"': '"' }[c] ?? c)).join("");
}

const ANSI_NAMES = ["black", "red", "green", "yellow", "blue", "magenta", "cyan", "white"];

export function consoleTables(top) {
  const paletteFile = path.join(top, "console/core/palette.cpp");
  const escapesFile = path.join(top, "console/core/escapes.h");
  const palette = fs.readFileSync(paletteFile, "utf8");
  const escapes = fs.readFileSync(escapesFile, "utf8");
  const rgb = cppArray(palette, "kPalette", paletteFile);
  const ansi = cppArray(palette, "kAnsi", paletteFile);
  if (rgb.length !== 16 || !rgb.every((c) => /^#[0-9a-fA-F]{6}$/.test(c))) throw new Error(paletteFile + ": kPalette is not 16 colours");
  if (ansi.length !== 8 || [...ansi].sort().join() !== "0,1,2,3,4,5,6,7") throw new Error(paletteFile + ": kAnsi is not an order of 8");
  // Console colour i is ANSI colour ansi[i & 7], bright from 8 on.
  const theme = {};
  for (let i = 0; i < 16; i++) {
    const name = ANSI_NAMES[ansi[i & 7]];
    theme[i < 8 ? name : "bright" + name[0].toUpperCase() + name.slice(1)] = rgb[i].toLowerCase();
  }
  // The window's own colours: light grey on black, as the console starts.
  Object.assign(theme, { background: theme.black, foreground: theme.white, cursor: theme.white, cursorAccent: theme.black });
  const coloursBack = cppString(escapes, "kColoursOff", escapesFile) + cppString(escapes, "kWindowColoursReset", escapesFile);
  return { theme, coloursBack };
}

export function consoleTablesPlugin(top) {
  return {
    name: "console-tables",
    setup(build) {
      build.onResolve({ filter: /^console:tables$/ }, () => ({ path: "tables", namespace: "console" }));
      build.onLoad({ filter: /.*/, namespace: "console" }, () => {
        const { theme, coloursBack } = consoleTables(top);
        return {
          contents: `export const theme = ${JSON.stringify(theme)};\nexport const coloursBack = ${JSON.stringify(coloursBack)};\n`,
          loader: "js",
          watchFiles: [path.join(top, "console/core/palette.cpp"), path.join(top, "console/core/escapes.h")],
        };
      });
    },
  };
}
