// Every page of the site hands itself to the site's service worker
// (service_worker.js, sw.js at the site's root), which keeps the site for
// later visits and offline use and makes the pages cross-origin isolated on
// a host that does not. The page is loaded again, once, when the worker
// first takes it over on a page that is not isolated yet (the first visit
// to such a host), and when a new build's worker takes over from an older
// one: the page then comes from the new build, never half from each.
// Opened as a file, a browser runs none of the page's module scripts: the
// page is marked, its terminal's box says why nothing runs (style.css),
// and the state line says it cannot run (its words in the status's
// data-as-file), with Start, Restart and Stop off.
(function () {
  "use strict";
  if (location.protocol === "file:") {
    document.documentElement.classList.add("as-file");
    document.addEventListener("DOMContentLoaded", () => {
      const status = document.getElementById("status");
      if (!status || !status.dataset.asFile) return;
      status.textContent = status.dataset.asFile;
      for (const id of ["start", "restart", "stop"]) {
        const button = document.getElementById(id);
        if (button) button.disabled = true;
      }
    });
  }
  if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
  const root = new URL("..", document.currentScript.src);
  const before = navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (before || !window.crossOriginIsolated) location.reload();
  });
  // Each page asks whether the site was built again since (offline it
  // cannot, and goes on with what is kept).
  navigator.serviceWorker.register(new URL("sw.js", root), { scope: root.pathname, updateViaCache: "none" })
    .then((registration) => before && registration.update().catch(() => {}),
      (e) => console.warn("The site will not be kept for offline use: " + e));
})();
