// The program's output for a screen reader.

// A live region for a screen reader: the program's text as it comes,
// without its escape sequences, a little at a time, the last lines kept.
export function readAloud(region) {
  if (!region) return () => {};
  const decoder = new TextDecoder();
  let pending = "";
  let timer = 0;
  const flush = () => {
    timer = 0;
    const text = pending
      .replace(/\x1b\][^\x07\x1b]*(\x07|\x1b\\)?|\x1b\[[0-?]*[ -/]*[@-~]|\x1b[@-Z\\-_]?/g, "")
      .replace(/\r\n?/g, "\n").replace(/[\x00-\x09\x0b-\x1f\x7f]/g, "").replace(/\n{3,}/g, "\n\n").trim();
    pending = "";
    if (!text) return;
    const part = document.createElement("div");
    part.textContent = text;
    region.append(part);
    while (region.childElementCount > 20) region.firstElementChild.remove();
  };
  return (bytes) => {
    pending += typeof bytes === "string" ? bytes : decoder.decode(bytes, { stream: true });
    if (!timer) timer = setTimeout(flush, 250);
  };
}

