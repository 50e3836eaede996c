// The worker that compiles and links a learner's sources with the
// WebAssembly clang, away from the page so that the page stays responsive.
// The compiler is fetched at the first build, compressed, with progress in
// the bytes that come over the wire; every compile reads the lessons'
// precompiled header instead of the standard headers' text; the objects
// are kept, so a later build compiles only the sources whose text (or a
// header's) changed, and links again.
//
// From the page: {type: "build", id, program, files: [{name, text}]}, the
// program named as its prebuilt one.
// To the page: {type: "progress", done, total} in bytes over the wire
// while the compiler loads, {type: "stage", stage, file, text} (stage
// "compiling" a file or "linking"; text in English), and at the end
// {type: "built", id, wasm} or {type: "failed", id, messages} (the
// compiler's and linker's own words; with `unencodable: {file, line,
// letter}` for a letter the lessons' Windows-1251 has no byte for, and
// `cannotRun` with the error where the compiler itself failed, which the
// page says in its own language, and `offline` where it could not be
// fetched at all).
import { compiledCopy } from "./cp1251.mjs";
import {
  lessonOptions, lessonIncludes, linkArguments, programFile, consoleLibrary, prefix, prefixOptions,
} from "./toolchain.mjs";

// The two folders of this site build (compiler_files.mjs) and the sizes of
// their files, set when the worker is bundled: the one compiler and the
// one library made with it.
const folders = COMPILER_FOLDERS;
const assets = new URL("./", import.meta.url);
const compilerBase = new URL(folders.compiler + "/", assets);
const libraryBase = new URL(folders.library + "/", assets);

let clang = null; // the compiler's module, once loaded
let layer = null; // the console layer's files: {library, tree}
const objects = new Map(); // object name -> {key, bytes}
let linked = null; // {key, wasm}

// Fetching the compiler's files. A server that compresses sends them
// compressed as they stand (the site holds NAME.br and NAME.gz beside each);
// from a server that sends files as they are, NAME.gz is fetched and
// unpacked here. Files this browser kept (the site's service worker keeps
// them) come from there, none of their bytes over the wire.
const network = globalThis.fetch.bind(globalThis);
let compresses = null; // a promise: does the server compress by itself?
const loads = new Map(); // url -> {done, total}, in bytes over the wire

function report() {
  let done = 0, total = 0;
  for (const l of loads.values()) {
    done += l.done;
    total += l.total;
  }
  postMessage({ type: "progress", done: Math.round(done), total });
}

const kept = async (url) => {
  try {
    return (await caches.match(url)) !== undefined;
  } catch (e) {
    return false; // no storage here (a page served neither over https nor from localhost)
  }
};

// `response`'s body as a file of the compiler, counted into the progress:
// `wire` bytes over the wire for its `size` bytes, or none from a kept copy.
function counted(url, response, fromCopy, gzip) {
  const wire = fromCopy ? 0 : Number(response.headers.get("content-length")) || 0;
  const size = gzip ? wire : folders.sizes[new URL(url).pathname.slice(assets.pathname.length)] || wire;
  const load = { done: 0, total: wire };
  loads.set(url, load);
  report();
  let body = response.body.pipeThrough(new TransformStream({
    transform(chunk, controller) {
      load.done = Math.min(wire, load.done + (size ? (chunk.length * wire) / size : 0));
      report();
      controller.enqueue(chunk);
    },
  }));
  if (gzip) body = body.pipeThrough(new DecompressionStream("gzip"));
  const type = url.endsWith(".wasm") ? "application/wasm" : "application/octet-stream";
  return new Response(body, { headers: { "content-type": type } });
}

// A file in parts (compiler_files.mjs): every part asked for at once, their
// bytes given on in order as they come, as one answer of the whole file.
function joined(url, count) {
  const parts = Array.from({ length: count }, (_, i) => fetchCompressed(`${url}.part${i}`));
  let next = 0;
  let reader = null;
  const body = new ReadableStream({
    async pull(controller) {
      for (;;) {
        if (!reader) {
          if (next === count) return controller.close();
          reader = (await parts[next++]).body.getReader();
        }
        const { done, value } = await reader.read();
        if (!done) return controller.enqueue(value);
        reader = null;
      }
    },
    cancel(why) {
      if (reader) reader.cancel(why);
    },
  });
  // A part that fails fails the whole, and none is left unread.
  for (const part of parts) part.catch(() => {});
  return Promise.all(parts).then(() => new Response(body, {
    headers: { "content-type": url.endsWith(".wasm") ? "application/wasm" : "application/octet-stream" },
  }));
}

async function fetchCompressed(input) {
  const url = new URL(input instanceof Request ? input.url : input).href;
  const count = folders.parts[url.slice(assets.href.length)];
  if (count) return joined(url, count);
  const packed = url + ".gz";
  if (await kept(url)) {
    // The kept copy as the browser keeps it, not copied into an answer of
    // our own, where it has its type: in Chromium a later page's first
    // build took some 1.4 s in place of 1.8 s.
    const response = await network(url);
    if (!url.endsWith(".wasm") || /^application\/wasm/.test(response.headers.get("content-type") || "")) {
      loads.set(url, { done: 0, total: 0 });
      return response;
    }
    return counted(url, response, true, false);
  }
  if (await kept(packed)) return counted(url, await network(packed), true, true);
  // The answer to HEAD is read to its (empty) end: Chromium otherwise
  // aborts it when the answer is let go, and a failed request shows.
  compresses ??= network(url, { method: "HEAD" }).then(async (r) => {
    await r.arrayBuffer().catch(() => {});
    return r.headers.has("content-encoding");
  }, () => false);
  if (!(await compresses)) {
    const response = await network(packed);
    if (response.ok) return counted(url, response, false, true);
  }
  const response = await network(url);
  if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
  return counted(url, response, false, false);
}

const bytesOf = async (url) => new Uint8Array(await (await fetchCompressed(url)).arrayBuffer());

async function load() {
  if (clang) return;
  // The compiler's module fetches its files through this worker's fetch
  // when it first runs.
  globalThis.fetch = fetchCompressed;
  try {
    const module = await import(new URL("bundle.js", compilerBase).href);
    const [library, list, header, pch] = await Promise.all([
      bytesOf(new URL(consoleLibrary, libraryBase)),
      fetchCompressed(new URL("include.json", libraryBase)).then((r) => r.json()),
      bytesOf(new URL(prefix.folder + "/" + prefix.header, libraryBase)),
      bytesOf(new URL(prefix.folder + "/" + prefix.built, libraryBase)),
      module.runClang(null, {}, { fetchProgress: () => {} }),
    ]);
    const headers = {};
    await Promise.all(list.map(async (file) => {
      headers[file] = await bytesOf(new URL("include/" + file, libraryBase));
    }));
    clang = module;
    layer = {
      library,
      tree: { include: headers, [prefix.folder]: { [prefix.header]: header, [prefix.built]: pch } },
    };
  } finally {
    globalThis.fetch = network;
  }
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

// The precompiled header is read by every compile, unless it cannot be:
// then the compile reads the headers' text, as without one.
const withPrefix = prefixOptions;
const prefixRefused = /precompiled (header|file)|AST file/;
let usePrefix = true;

async function build({ program, files }) {
  const tree = { ...layer.tree };
  const copies = [];
  for (const { name, text } of files) {
    const made = compiledCopy(name, text);
    if (made.error)
      return { ok: false, messages: `${name}:${made.error.line}:1: error: "${made.error.letter}" has no Windows-1251 byte\n`,
        unencodable: { file: name, line: made.error.line, letter: made.error.letter } };
    tree[name] = made.bytes;
    copies.push({ name, bytes: made.bytes });
  }
  // An object depends on its source and, to be safe, on every header.
  const headerKey = copies.filter((c) => !/\.(c|cc|cpp)$/.test(c.name)).map((c) => c.name + "\0" + new TextDecoder().decode(c.bytes)).join("\0");
  const sources = copies.filter((c) => /\.(c|cc|cpp)$/.test(c.name));
  const flags = [...lessonOptions, ...lessonIncludes, ...(usePrefix ? withPrefix : [])];
  let messages = "";
  let failed = false;
  for (const source of sources) {
    const object = source.name.replace(/\.[^.]*$/, ".o");
    const key = flags.join(" ") + "\0" + headerKey + "\0" + new TextDecoder().decode(source.bytes);
    if (objects.get(object)?.key === key) continue;
    postMessage({ type: "stage", stage: "compiling", file: source.name, text: "compiling " + source.name });
    let result = await timed(source.name, () => run([...flags, source.name, "-o", object], tree));
    if (!result.ok && usePrefix && prefixRefused.test(result.messages)) {
      usePrefix = false;
      return build({ program, files });
    }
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
    postMessage({ type: "stage", stage: "linking", text: "linking" });
    const inputs = { [consoleLibrary]: layer.library };
    for (const n of names) inputs[n] = objects.get(n).bytes;
    const output = programFile(program);
    const result = await timed("link", () => run(linkArguments(names, consoleLibrary, output), inputs));
    messages += result.messages;
    if (!result.ok) return { ok: false, messages };
    linked = { key: linkKey, wasm: result.files[output] };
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
      else postMessage({ type: "failed", id: m.id, messages: result.messages, unencodable: result.unencodable, times });
    } catch (e) {
      // Offline (or its server gone) before this browser ever kept the
      // compiler (a failed fetch or import is a TypeError in every engine).
      const offline = !clang && e instanceof TypeError;
      postMessage({ type: "failed", id: m.id, messages: "The compiler could not run: " + e + "\n", cannotRun: String(e), offline });
    }
  });
};
