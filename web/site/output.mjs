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
  // The writes gathered share one promise, resolved with their write: a
  // flood makes thousands of writes a frame.
  let batch = null;
  let frame = 0, timer = 0;
  const newBatch = () => {
    let resolve;
    const promise = new Promise((r) => (resolve = r));
    return { promise, resolve };
  };
  const encoder = new TextEncoder();

  function flush() {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    frame = timer = 0;
    if (pieces.length === 0) { // only empty writes: nothing to wait for
      if (batch) batch.resolve();
      batch = null;
      return;
    }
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
    const written = batch;
    pieces = [];
    batch = null;
    term.write(bytes, written ? written.resolve : undefined);
  }

  return {
    // `data` (UTF-8 bytes or text) gathered for the next frame's write: a
    // promise resolved once the terminal has it.
    write(data) {
      if (!batch) batch = newBatch();
      if (data.length > 0) pieces.push(data);
      if (!frame) {
        frame = requestAnimationFrame(flush);
        timer = setTimeout(flush, 100);
      }
      return batch.promise;
    },
    flush,
    // What is gathered is dropped (a new run's terminal starts afresh); its
    // writes are resolved, as nothing will draw them.
    drop() {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
      frame = timer = 0;
      pieces = [];
      if (batch) batch.resolve();
      batch = null;
    },
  };
}
