// What goes to the page's terminal, in its order: the program's output,
// the echo of what is typed, the page's own words. While a program's
// output streams it is gathered and handed to the terminal once an
// animation frame (a page that gets no frames, as one behind others, once
// every tenth of a second), in one write; each write's promise is resolved
// once the terminal has taken its bytes in. flush() hands over at once what
// is gathered: the page does so where the program stops to wait or ends,
// and for the echo of a key, so that what the learner waits for shows
// without a frame's delay.
export function terminalOutput(term) {
  let pieces = []; // bytes (Uint8Array) or text, gathered since the last write
  let done = []; // the resolves of the writes gathered
  let frame = 0, timer = 0;
  const encoder = new TextEncoder();

  function flush() {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    frame = timer = 0;
    if (pieces.length === 0) return;
    const parts = pieces.map((p) => (typeof p === "string" ? encoder.encode(p) : p));
    let bytes = parts[0];
    if (parts.length > 1) {
      bytes = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
      let at = 0;
      for (const p of parts) {
        bytes.set(p, at);
        at += p.length;
      }
    }
    const resolves = done;
    pieces = [];
    done = [];
    term.write(bytes, () => {
      for (const resolve of resolves) resolve();
    });
  }

  return {
    // `data` (UTF-8 bytes or text) gathered for the next frame's write: a
    // promise resolved once the terminal has it.
    write(data) {
      const taken = new Promise((resolve) => done.push(resolve));
      if (data.length > 0) pieces.push(data);
      if (!frame) {
        frame = requestAnimationFrame(flush);
        timer = setTimeout(flush, 100);
      }
      return taken;
    },
    flush,
    // What is gathered is dropped (a new run's terminal starts afresh); its
    // writes are resolved, as nothing will draw them.
    drop() {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      frame = timer = 0;
      pieces = [];
      for (const resolve of done.splice(0)) resolve();
    },
  };
}
