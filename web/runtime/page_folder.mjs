// The lesson page's folder: the working directory of every program the page
// runs, the prebuilt one (Start) and the edited one (Run) alike. It holds at
// first the lesson's own files, as its folder at a terminal does: its
// sources (the page's edit.json) and its sound files; each run gets a copy
// (its worker's folder.mjs), and what the run changes comes back as it
// changes, for the next run. It lasts as long as the page.
//
// lessonFolder(base): base is the page's address. Its files() is the
// promise of every file and folder by path (bytes, or null for a folder);
// apply(changes) takes a run's changes (folder.mjs, takeChanges);
// written() lists the files that a program wrote ({name, bytes}, by name);
// listen(f) calls f after every change.
export function lessonFolder(base) {
  const files = new Map();
  const written = new Set();
  const listeners = [];
  let loaded = null;
  const bytesOf = (url) => fetch(url).then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null);
  const load = () => (loaded ||= fetch(new URL("edit.json", base))
    .then((r) => (r.ok ? r.json() : {}))
    .then(async (lesson) => {
      for (const f of lesson.files || []) files.set(f.name, new TextEncoder().encode(f.text));
      for (const name of lesson.sounds || []) {
        const bytes = await bytesOf(new URL(name, base));
        if (bytes) files.set(name, new Uint8Array(bytes));
      }
    })
    .catch(() => {}));

  function apply(changes) {
    for (const [path, bytes] of changes) {
      if (bytes === false) {
        // Gone, and all that lay under it.
        for (const p of [...files.keys()])
          if (p === path || p.startsWith(path + "/")) {
            files.delete(p);
            written.delete(p);
          }
      } else {
        files.set(path, bytes);
        if (bytes) written.add(path);
      }
    }
    for (const f of listeners) f();
  }

  return {
    files: () => load().then(() => Object.fromEntries(files)),
    apply,
    written: () => [...written].sort().map((name) => ({ name, bytes: files.get(name) })),
    listen: (f) => listeners.push(f),
  };
}
