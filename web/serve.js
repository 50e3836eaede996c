// node web/serve.js FOLDER [PORT] [--plain] [--host=ADDRESS]
// Serves FOLDER's static files on localhost (PORT, default 8016; 0 picks a
// free one; --host another address of this computer to listen on, as a
// school's server is reached from the class's computers) and prints the
// address. A file with a compressed copy beside
// it (NAME.br, NAME.gz, written by the site build) goes to a browser that
// accepts that encoding as the copy; every answer has its length, an ETag
// and Last-Modified (a request that has them answered 304), and how long it
// may be kept: for ever for a file in a folder named by its contents
// (NAME-HASH/), otherwise only after asking again. With --plain it serves
// the files as they stand and nothing more, as a plain static host does;
// otherwise every answer makes the pages cross-origin isolated, which their
// programs' workers need (a SharedArrayBuffer to wait on).
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const args = process.argv.slice(2);
const plain = args.includes("--plain");
const hostArg = args.find((a) => a.startsWith("--host="));
const host = hostArg ? hostArg.slice(7) : "127.0.0.1";
const [folder, portArg] = args.filter((a) => a !== "--plain" && a !== hostArg);
const root = path.resolve(folder || ".");
const port = Number(portArg || process.env.PORT || 8016);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".json": "application/json",
  ".wasm": "application/wasm",
  ".wav": "audio/wav",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
  ".gz": "application/gzip",
};
// The encodings of the copies, in the order they are preferred.
const encodings = [["br", ".br"], ["gzip", ".gz"]];
const forEver = /\/[a-z]+-[0-9a-f]{16}\//;

function accepts(request, encoding) {
  return (request.headers["accept-encoding"] || "").split(",").some((part) => {
    const [name, ...params] = part.trim().split(";");
    const q = params.map((p) => p.trim()).find((p) => p.startsWith("q="));
    return name.trim() === encoding && !(q && Number(q.slice(2)) === 0);
  });
}

function statOf(file) {
  try {
    const stat = fs.statSync(file);
    return stat.isFile() ? stat : null;
  } catch (e) {
    return null;
  }
}

function serve(request, response) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
  let file = path.join(root, name);
  if (file !== root && !file.startsWith(root + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
  let stat = statOf(file);
  if (!stat) {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
    return;
  }
  const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream" };
  if (plain) {
    headers["Content-Length"] = stat.size;
    response.writeHead(200, headers);
    if (request.method === "GET") fs.createReadStream(file).pipe(response);
    else response.end();
    return;
  }
  headers["Cross-Origin-Opener-Policy"] = "same-origin";
  headers["Cross-Origin-Embedder-Policy"] = "require-corp";
  let sent = file;
  let tag = "";
  for (const [encoding, suffix] of encodings) {
    const copy = statOf(file + suffix);
    if (!copy) continue;
    headers.Vary = "Accept-Encoding";
    if (tag || !accepts(request, encoding)) continue;
    sent = file + suffix;
    stat = copy;
    tag = "-" + encoding;
    headers["Content-Encoding"] = encoding;
  }
  const modified = new Date(Math.floor(stat.mtimeMs / 1000) * 1000);
  headers.ETag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${tag}"`;
  headers["Last-Modified"] = modified.toUTCString();
  headers["Cache-Control"] = forEver.test(name) ? "public, max-age=31536000, immutable" : "no-cache";
  const match = request.headers["if-none-match"];
  const since = Date.parse(request.headers["if-modified-since"] || "");
  if (match ? match.split(",").some((t) => t.trim().replace(/^W\//, "") === headers.ETag) : since >= modified.getTime()) {
    delete headers["Content-Type"];
    delete headers["Content-Encoding"];
    response.writeHead(304, headers).end();
    return;
  }
  headers["Content-Length"] = stat.size;
  response.writeHead(200, headers);
  if (request.method === "HEAD") response.end();
  else fs.createReadStream(sent).on("error", () => response.destroy()).pipe(response);
}

const server = http.createServer(serve);
server.listen(port, host, () => {
  console.log("Serving " + root + " at http://" + host + ":" + server.address().port + "/");
});
