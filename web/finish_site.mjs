// node web/finish_site.mjs SITE CACHE
// The last step of the site build, over everything in SITE: the site's
// service worker (SITE/sw.js) is written with this build's version and the
// files it keeps for offline use; then each file worth it gets compressed
// copies beside it (NAME.gz, and NAME.br with brotli), which web/serve.js
// sends to a browser that takes them and the compile worker unpacks from a
// host that sends files as they stand. The copies of files over 64 KB are
// kept in CACHE while the file is the same.
import fs from "node:fs";
import path from "node:path";
import crypto from "node:crypto";
import zlib from "node:zlib";
import { promisify } from "node:util";

const here = path.dirname(new URL(import.meta.url).pathname);
const gzip = promisify(zlib.gzip);
const brotli = promisify(zlib.brotliCompress);

function walk(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name)) : [path.join(dir, e.name)]);
}
const isCopy = (file) => /\.(gz|br)$/.test(file);
// Files already compressed in themselves, or too small to gain.
const worth = (file, size) => size >= 1024 && !isCopy(file) && !/\.(png|jpe?g)$/.test(file);
// A folder named by its contents (compiler_files.mjs).
export const contentNamed = /(^|\/)[a-z]+-[0-9a-f]{16}\//;

// Brotli at its best for what a page fetches at once; a little less for
// the compiler's largest file, where the best takes minutes for 3% less.
// WEB_BROTLI_QUALITY sets one quality for every file instead: the test
// command's site, built to be checked, takes 9, which compresses the
// whole site in some 40 s of processor time instead of 190 s, its largest
// copies some 12% larger.
const chosenQuality = Number(process.env.WEB_BROTLI_QUALITY) || 0;
const qualityOf = (bytes) => chosenQuality || (bytes.length > 32e6 ? 10 : 11);
async function compressed(bytes) {
  const quality = qualityOf(bytes);
  const [gz, br] = await Promise.all([
    gzip(bytes, { level: 9 }),
    brotli(bytes, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: quality,
        [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
      },
    }),
  ]);
  return { gz, br };
}

export async function compress(site, cache) {
  const files = walk(site).filter((f) => !isCopy(f));
  for (const f of walk(site)) if (isCopy(f)) fs.rmSync(f);
  await Promise.all(files.map(async (file) => {
    const bytes = fs.readFileSync(file);
    if (!worth(file, bytes.length)) return;
    let copies;
    const key = path.join(cache, crypto.createHash("sha256").update(bytes).digest("hex") + "." + qualityOf(bytes));
    if (bytes.length > 65536 && fs.existsSync(key + ".br")) {
      copies = { gz: fs.readFileSync(key + ".gz"), br: fs.readFileSync(key + ".br") };
    } else {
      copies = await compressed(bytes);
      if (bytes.length > 65536) {
        fs.mkdirSync(cache, { recursive: true });
        fs.writeFileSync(key + ".gz", copies.gz);
        fs.writeFileSync(key + ".br.part", copies.br);
        fs.renameSync(key + ".br.part", key + ".br");
      }
    }
    for (const [suffix, copy] of Object.entries(copies))
      if (copy.length < bytes.length * 0.95) fs.writeFileSync(file + "." + suffix, copy);
  }));
}

// The service worker with this build: its version (from every file), the
// files it keeps at once (the pages and what they load, the programs),
// and the folders it keeps as they are first fetched (the compiler's).
export function serviceWorker(site) {
  const source = fs.readFileSync(path.join(here, "site", "service_worker.js"), "utf8");
  const hash = crypto.createHash("sha256").update(source);
  const files = [];
  const folders = new Set();
  for (const file of walk(site).sort()) {
    const name = path.relative(site, file).split(path.sep).join("/");
    if (isCopy(name) || name === "sw.js") continue;
    hash.update(name + "\0").update(fs.readFileSync(file)).update("\0");
    const named = name.match(contentNamed);
    if (named) folders.add(name.slice(0, named.index + named[0].length));
    else files.push(name === "index.html" ? "./" : name.replace(/(^|\/)index\.html$/, "$1"));
  }
  const build = { version: hash.digest("hex").slice(0, 16), files, folders: [...folders] };
  fs.writeFileSync(path.join(site, "sw.js"), `const BUILD = ${JSON.stringify(build)};\n${source}`);
  return build;
}

// Many static hosts (a school's, a free one) refuse a file over 25 MB: the
// site has none, its compressed copies included (the compiler's largest
// files are in parts, compiler_files.mjs). The files over it, largest first.
export const largestFile = 25 * 1000 * 1000;
export function tooLarge(site) {
  return walk(site).map((file) => ({ file: path.relative(site, file), size: fs.statSync(file).size }))
    .filter((f) => f.size > largestFile).sort((a, b) => b.size - a.size);
}

if (process.argv[1] === new URL(import.meta.url).pathname) {
  const [site, cache] = process.argv.slice(2).map((p) => path.resolve(p));
  const started = Date.now();
  const build = serviceWorker(site);
  await compress(site, cache);
  const large = tooLarge(site);
  if (large.length) {
    console.error("site: files over " + largestFile + " bytes, which many static hosts refuse:\n" +
      large.map((f) => `  ${f.file} ${f.size}`).join("\n"));
    process.exit(1);
  }
  console.log(`site: compressed in ${((Date.now() - started) / 1000).toFixed(0)} s; ` +
    `version ${build.version}, ${build.files.length} files kept at a first visit`);
}
