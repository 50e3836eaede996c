// node web/serve.js FOLDER [PORT]
// Serves FOLDER's static files on localhost (PORT, default 8016; 0 picks a
// free one) and prints the address. Every response makes the pages
// cross-origin isolated, which their programs' workers need (a
// SharedArrayBuffer to wait on).
"use strict";
const http = require("http");
const fs = require("fs");
const path = require("path");

const root = path.resolve(process.argv[2] || ".");
const port = Number(process.argv[3] || process.env.PORT || 8016);
const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".wasm": "application/wasm",
  ".wav": "audio/wav",
  ".png": "image/png",
};

function serve(request, response) {
  let file = path.join(root, decodeURIComponent(new URL(request.url, "http://x").pathname));
  if (!file.startsWith(root)) {
    response.writeHead(403).end();
    return;
  }
  if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, "index.html");
  fs.readFile(file, (error, data) => {
    if (error) {
      response.writeHead(404).end("not found");
      return;
    }
    response.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cross-Origin-Opener-Policy": "same-origin",
      "Cross-Origin-Embedder-Policy": "require-corp",
    });
    response.end(data);
  });
}

const server = http.createServer(serve);
server.listen(port, "127.0.0.1", () => {
  console.log("Serving " + root + " at http://127.0.0.1:" + server.address().port + "/");
});
