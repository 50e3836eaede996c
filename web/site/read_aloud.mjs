// The program's output for a screen reader.

// The last lines read out and kept, as a terminal's screen keeps its rows.
const KEPT = 25;
// Escape sequences and control characters, which are not read out.
const ESCAPES = /\x1b\][^\x07\x1b]*(\x07|\x1b\\)?|\x1b\[[0-?]*[ -/]*[@-~]|\x1b[@-Z\\-_]?/g;

// The last `n` lines of `text`.
function lastLines(text, n) {
  let at = text.length;
  for (let i = 0; i < n && at > 0; i++) at = text.lastIndexOf("\n", at - 1);
  return at > 0 ? text.slice(at + 1) : text;
}

// A live region for a screen reader: the program's text as it comes,
// without its escape sequences, a quarter of a second's text at a time,
// the last lines kept (a flood of output leaves only its last lines to
// read). The region is only added to and taken from, never measured.
export function readAloud(region) {
  if (!region) return () => {};
  const decoder = new TextDecoder();
  let pending = "";
  let timer = 0;
  const parts = []; // the lines of each part the region holds
  let kept = 0; // their sum
  const flush = () => {
    timer = 0;
    const text = lastLines(pending.replace(ESCAPES, "")
      .replace(/\r\n?/g, "\n").replace(/[\x00-\x09\x0b-\x1f\x7f]/g, "").replace(/\n{3,}/g, "\n\n").trim(), KEPT);
    pending = "";
    if (!text) return;
    const part = document.createElement("div");
    part.textContent = text;
    const lines = text.split("\n").length;
    region.append(part);
    parts.push(lines);
    kept += lines;
    while (kept > KEPT && parts.length > 1) {
      kept -= parts.shift();
      region.firstElementChild.remove();
    }
  };
  return (bytes) => {
    pending += typeof bytes === "string" ? bytes : decoder.decode(bytes, { stream: true });
    // Under a flood only the last lines are worth keeping.
    if (pending.length > 64 * KEPT * 2) pending = lastLines(pending, KEPT * 2);
    if (!timer) timer = setTimeout(flush, 250);
  };
}
