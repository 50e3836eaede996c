// UTF-8 text to Windows-1251 bytes, as the build's iconv step makes the
// copies that clang compiles: every letter of a narrow literal one byte.
// Used in the page for the edited sources and by the site build for the
// console layer.

// The letters of bytes 0x80 to 0xFF, in byte order (0x98 has none).
const HIGH =
  "\u0402\u0403\u201a\u0453\u201e\u2026\u2020\u2021\u20ac\u2030\u0409\u2039\u040a\u040c\u040b\u040f" +
  "\u0452\u2018\u2019\u201c\u201d\u2022\u2013\u2014\ufffd\u2122\u0459\u203a\u045a\u045c\u045b\u045f" +
  "\u00a0\u040e\u045e\u0408\u00a4\u0490\u00a6\u00a7\u0401\u00a9\u0404\u00ab\u00ac\u00ad\u00ae\u0407" +
  "\u00b0\u00b1\u0406\u0456\u0491\u00b5\u00b6\u00b7\u0451\u2116\u0454\u00bb\u0458\u0405\u0455\u0457";
const BYTE = new Map();
for (let i = 0; i < HIGH.length; i++) if (HIGH[i] !== "\ufffd") BYTE.set(HIGH.codePointAt(i), 0x80 + i);
for (let c = 0x410; c <= 0x44f; c++) BYTE.set(c, 0xc0 + c - 0x410);

// The Windows-1251 bytes of `text`, or an error naming the first letter
// that Windows-1251 cannot hold, with its line (from 1).
export function toCp1251(text) {
  const out = new Uint8Array(text.length);
  let n = 0;
  let line = 1;
  for (const ch of text) {
    const c = ch.codePointAt(0);
    if (c === 10) line++;
    const b = c < 0x80 ? c : BYTE.get(c);
    if (b === undefined) return { error: { line, letter: ch } };
    out[n++] = b;
  }
  return { bytes: out.subarray(0, n) };
}

// The copy that is compiled: the Windows-1251 bytes of `text` after a #line
// that names `name`, so that the compiler's messages name the file the
// learner edits, at its own lines.
export function compiledCopy(name, text) {
  const converted = toCp1251(text);
  if (converted.error) return converted;
  const head = new TextEncoder().encode(`#line 1 "${name}"\n`);
  const bytes = new Uint8Array(head.length + converted.bytes.length);
  bytes.set(head);
  bytes.set(converted.bytes, head.length);
  return { bytes };
}
