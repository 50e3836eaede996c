// The worker that compiles and links a learner's sources with the
// WebAssembly clang, away from the page so that the page stays responsive.
// The compiler (about 105 MB) is fetched at the first build, with progress;
// the objects are kept, so a later build compiles only the sources whose
// text (or a header's) changed, and links again.
//
// From the page: {type: "build", id, files: [{name, text}]}.
// To the page: {type: "progress", done, total} while the compiler loads,
// {type: "stage", text}, and at the end {type: "built", id, wasm} or
// {type: "failed", id, messages} (the compiler's and linker's own words).
import { compiledCopy } from "./cp1251.mjs";
import { lessonOptions, lessonIncludes, linkArguments, consoleLibrary } from "./toolchain.mjs";

let clang = null; // the compiler's module, once loaded
let layer = null; // {library, headers} of the console layer
const objects = new Map(); // object name -> {key, bytes}
let linked = null; // {key, wasm}

async function load() {
  if (clang) return;
  const base = new URL("./compiler/", import.meta.url);
  const [module, library, list] = await Promise.all([
    import(new URL("bundle.js", base).href),
    fetch(new URL(consoleLibrary, base)).then((r) => r.arrayBuffer()),
    fetch(new URL("include.json", base)).then((r) => r.json()),
  ]);
  const headers = {};
  await Promise.all(
    list.map(async (file) => {
      headers[file] = new Uint8Array(await (await fetch(new URL("include/" + file, base))).arrayBuffer());
    })
  );
  // The compiler's own files come with its first run.
  await module.runClang(null, {}, {
    fetchProgress: ({ totalLength, doneLength }) =>
      postMessage({ type: "progress", done: doneLength, total: totalLength }),
  });
  clang = module;
  layer = { library: new Uint8Array(library), headers };
}

// Runs clang++ with `args` over `files`; resolves to {ok, files, messages}.
async function run(args, files) {
  let messages = "";
  const text = new TextDecoder();
  const collect = (bytes) => {
    if (bytes) messages += text.decode(bytes, { stream: true });
  };
  try {
    const out = await clang.runClang(["clang++", ...args], files, { stdout: collect, stderr: collect });
    return { ok: true, files: out, messages };
  } catch (e) {
    if (e instanceof clang.Exit) return { ok: false, messages };
    return { ok: false, messages: messages + String(e) + "\n" };
  }
}

// Where a build's time went, in ms: loading the compiler, each source, the link.
let times = {};
const timed = async (what, f) => {
  const started = performance.now();
  try {
    return await f();
  } finally {
    times[what] = Math.round(performance.now() - started);
  }
};

async function build({ files }) {
  const tree = { include: layer.headers };
  const copies = [];
  for (const { name, text } of files) {
    const made = compiledCopy(name, text);
    if (made.error)
      return { ok: false, messages: `${name}:${made.error.line}:1: error: "${made.error.letter}" has no Windows-1251 byte\n` };
    tree[name] = made.bytes;
    copies.push({ name, bytes: made.bytes });
  }
  // An object depends on its source and, to be safe, on every header.
  const headerKey = copies.filter((c) => !/\.(c|cc|cpp)$/.test(c.name)).map((c) => c.name + "\0" + new TextDecoder().decode(c.bytes)).join("\0");
  const sources = copies.filter((c) => /\.(c|cc|cpp)$/.test(c.name));
  const flags = [...lessonOptions, ...lessonIncludes];
  let messages = "";
  let failed = false;
  for (const source of sources) {
    const object = source.name.replace(/\.[^.]*$/, ".o");
    const key = flags.join(" ") + "\0" + headerKey + "\0" + new TextDecoder().decode(source.bytes);
    if (objects.get(object)?.key === key) continue;
    postMessage({ type: "stage", text: "compiling " + source.name });
    const result = await timed(source.name, () => run([...flags, source.name, "-o", object], tree));
    messages += result.messages;
    if (!result.ok) {
      objects.delete(object);
      failed = true;
      continue;
    }
    objects.set(object, { key, bytes: result.files[object] });
  }
  if (failed) return { ok: false, messages };
  const names = sources.map((s) => s.name.replace(/\.[^.]*$/, ".o"));
  const linkKey = names.map((n) => objects.get(n).key).join("\0");
  if (linked?.key !== linkKey) {
    postMessage({ type: "stage", text: "linking" });
    const inputs = { [consoleLibrary]: layer.library };
    for (const n of names) inputs[n] = objects.get(n).bytes;
    const result = await timed("link", () => run(linkArguments(names, consoleLibrary, "program.wasm"), inputs));
    messages += result.messages;
    if (!result.ok) return { ok: false, messages };
    linked = { key: linkKey, wasm: result.files["program.wasm"] };
  }
  return { ok: true, wasm: linked.wasm, messages };
}

let queue = Promise.resolve();
onmessage = (event) => {
  const m = event.data;
  if (m.type !== "build") return;
  queue = queue.then(async () => {
    times = {};
    try {
      if (!clang) await timed("compiler", load);
      const result = await build(m);
      if (result.ok) postMessage({ type: "built", id: m.id, wasm: result.wasm, messages: result.messages, times });
      else postMessage({ type: "failed", id: m.id, messages: result.messages, times });
    } catch (e) {
      postMessage({ type: "failed", id: m.id, messages: "The compiler could not run: " + e + "\n" });
    }
  });
};
