// The site's service worker (sw.js at the site's root; the site build puts
// BUILD before this: {version, files, folders}).
//
// It keeps the site in this browser: at its install every page and what the
// pages load (the programs, the editor, the terminal) into a cache of this
// build; the compiler's folders (named by their contents) as they are first
// fetched, at the first Run. What it keeps it answers from then on, so a
// later visit fetches none of it and the site works offline. A new build's
// worker keeps the new build's files and drops what no page of it uses (an
// older build's pages; a compiler or library folder of another name), so
// an older compiler never meets a newer library.
//
// It also adds to every answer the headers that make a page
// cross-origin isolated (which a SharedArrayBuffer needs), for a host that
// sends none of its own; register.js reloads the page once to take them.
"use strict";

const scope = self.registration.scope;
const PAGES = "lessons-pages-" + BUILD.version;
const KEPT = "lessons-compiler";

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(PAGES);
    // Asked again, past any copy the browser's own cache holds.
    await cache.addAll(BUILD.files.map((f) => new Request(new URL(f, scope), { cache: "no-cache" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("lessons-") && name !== PAGES && name !== KEPT) await caches.delete(name);
    const kept = await caches.open(KEPT);
    for (const request of await kept.keys())
      if (!inFolder(request.url)) await kept.delete(request);
    await self.clients.claim();
  })());
});

const inFolder = (url) => BUILD.folders.some((f) => url.startsWith(new URL(f, scope).href));

// The headers of cross-origin isolation, on an answer that can take them.
function isolated(response) {
  if (!response || response.type === "opaque" || response.type === "opaqueredirect" || response.status === 0)
    return response;
  const headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

// The compiler's files go as they are kept, not copied into an answer with
// headers: the files of an isolated page's own origin need none, and the
// compiler loads sooner from the copy as it stands.
async function answer(event, url) {
  if (inFolder(url.href)) {
    const kept = await caches.open(KEPT);
    const hit = await kept.match(url.href, { ignoreVary: true });
    if (hit) return hit;
    const response = await fetch(event.request);
    if (response.status === 200) event.waitUntil(kept.put(url.href, response.clone()));
    return response;
  }
  // A folder's page is kept under the folder's name.
  const key = url.href.replace(/(^|\/)index\.html$/, "$1");
  const hit = await caches.match(key, { cacheName: PAGES, ignoreVary: true, ignoreSearch: true });
  return isolated(hit || (await fetch(event.request)));
}

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || !url.href.startsWith(scope)) return;
  event.respondWith(answer(event, url));
});
