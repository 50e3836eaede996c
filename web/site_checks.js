// node web/site_checks.js SITE [--browser chromium|firefox|webkit]
// The site as a teacher puts it on a host and a learner installs it, in one
// browser engine (web/browser_test.js runs these after its own checks):
// - installable: each index has its manifest (name, start_url its index,
//   display standalone, the theme colour of the page), icons of 192 and
//   512 px, a maskable one and the apple-touch-icon, each drawn at its size
//   and kept by the service worker for offline use (in Chromium also the
//   browser's own installability check);
// - the terminal: no scroll bar drawn over its columns;
// - plain http from another computer (the site served on this machine's
//   own network address): the page says https or localhost is needed;
// - a plain static host's first visit: the page says it is getting ready,
//   never that the server lacks headers, before its one reload;
// - opened as files: the index's lesson links open the lesson pages;
// - offline: the index (the manifest's start_url) opens; and before the
//   compiler was ever fetched, Run says so in the page's words (a
//   Bulgarian page's, in Bulgarian).
// Ends with one line, "site (ENGINE): N passed, M failed".
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const kit = require("./browser");
const { engineArgs, launch, siteReady, lessonReady, editorReady, openPage, visit, leftOut, tally } = kit;
const strings = require("./site/strings.js");

const en = strings.get("en");

// A page in the browser's first context, whose service worker and caches
// every such page shares (Chromium installs from no other).
const sharedPage = (browser, url, where, ready = lessonReady) =>
  openPage(browser, url + where, { shared: true, viewport: { width: 1280, height: 900 }, ready });

// Whether the site has the lessons `names` that the check `what` needs.
// Where the site was built without one on purpose (its build's
// ONLY_APPS), the check is skipped, said as a line "skipped: site
// (ENGINE): WHAT: why" (which the test command counts); where it lacks one
// otherwise, the check has failed.
function lessonsThere(site, engine, names, what, check) {
  const missing = names.find((name) => !fs.existsSync(path.join(site, name, "index.html")));
  if (!missing) return true;
  const why = leftOut(missing, site);
  if (why) console.log(`skipped: site (${engine}): ${what}: ${why}`);
  else check(false, `${what}: the site has no ${missing}`);
  return false;
}

// The manifest of each index, its icons and what the service worker keeps.
async function installable(site, engine, check) {
  const { browser, url, close } = await launch(site, engine);
  try {
    for (const [index, lang] of [["index.html", "en"], ["index.bg.html", "bg"]]) {
      const page = await sharedPage(browser, url, index, siteReady);
      const found = await page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const touch = document.querySelector('link[rel="apple-touch-icon"]');
        const theme = document.querySelector('meta[name="theme-color"]');
        if (!link || !touch || !theme) return { missing: [!link && "manifest", !touch && "apple-touch-icon", !theme && "theme-color"] };
        const base = new URL(link.href);
        const manifest = await (await fetch(base)).json();
        const drawn = (src) => new Promise((resolve) => {
          const image = new Image();
          image.onload = () => resolve(image.naturalWidth + "x" + image.naturalHeight);
          image.onerror = () => resolve("not drawn");
          image.src = new URL(src, base).href;
        });
        const icons = await Promise.all((manifest.icons || []).map(async (i) => Object.assign({}, i, { drawn: await drawn(i.src) })));
        const files = [link.href, touch.href, ...icons.map((i) => new URL(i.src, base).href)];
        const kept = await Promise.all(files.map(async (f) => ((await caches.match(f)) ? "" : f)));
        return { manifest, icons, theme: theme.content, touch: await drawn(touch.href),
          start: new URL(manifest.start_url, base).href, unkept: kept.filter(Boolean) };
      });
      if (found.missing) {
        check(false, `${index}: its head has ${found.missing.filter(Boolean).join(", ")}`);
        await page.close();
        continue;
      }
      const m = found.manifest;
      check(m.name && m.short_name && m.lang === lang && m.display === "standalone" && m.theme_color === found.theme &&
        found.start === url + index, `${index}: its manifest (${lang}) opens it standalone with the page's theme colour ` +
        JSON.stringify({ name: m.name, display: m.display, theme: m.theme_color, start: found.start }));
      const png = (size, purpose) => found.icons.some((i) => i.type === "image/png" && i.sizes === `${size}x${size}` &&
        (i.purpose || "any").split(" ").includes(purpose) && i.drawn === `${size}x${size}`);
      check(png(192, "any") && png(512, "any") && png(512, "maskable") && found.touch === "180x180",
        `${index}: icons of 192 and 512 px, a maskable one and a 180 px apple-touch-icon, each drawn at its size ` +
        JSON.stringify(found.icons.map((i) => [i.sizes, i.purpose || "any", i.drawn]).concat([["touch", found.touch]])));
      check(found.unkept.length === 0, `${index}: the service worker keeps the manifest and the icons ` +
        JSON.stringify(found.unkept));
      if (engine === "chromium") {
        // The browser's own word on whether the page can be installed.
        const cdp = await page.createCDPSession();
        const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
        check(installabilityErrors.length === 0, `${index}: Chromium finds it installable ` + JSON.stringify(installabilityErrors));
      }
      await page.close();
    }
    // No scroll bar over the terminal's right-hand columns.
    if (lessonsThere(site, engine, ["linefind"], "no scroll bar over the terminal", check)) {
      const page = await sharedPage(browser, url, "linefind/");
      const bar = await page.$eval(".xterm-viewport", (v) => v.offsetWidth - v.clientWidth);
      check(bar === 0, `the terminal has no scroll bar over its columns (${bar} px)`);
      await page.close();
    }
  } finally {
    await close();
  }
}

// This machine's address on its network, as another computer reaches it.
const ownAddress = () => Object.values(os.networkInterfaces()).flat()
  .find((a) => a.family === "IPv4" && !a.internal);

async function plainHttp(site, engine, check) {
  const address = ownAddress();
  if (!address) {
    console.log("skip plain http from another computer: this machine has no address but localhost");
    return;
  }
  if (!lessonsThere(site, engine, ["linefind"], "plain http from another computer", check)) return;
  const { browser, url, close } = await launch(site, engine, ["--host=" + address.address]);
  try {
    const page = await openPage(browser, url + "linefind/index.html",
      { ready: () => window.lesson && window.lesson.state, timeout: 60000 });
    const seen = await page.evaluate(() => ({ said: window.lesson.cannotRun, start: document.getElementById("start").disabled,
      secure: window.isSecureContext }));
    check(!seen.secure && seen.said === en.cannotRun.notSecure && seen.start,
      `over http from ${address.address} the page says https or localhost is needed, Start off ` + JSON.stringify(seen));
    await page.close();
  } finally {
    await close();
  }
}

// A host that sends no headers: what each load of the page said before the
// page could run (recorded in the tab's session storage), none of it the
// sentence that blames the server.
async function firstVisit(site, engine, check) {
  if (!lessonsThere(site, engine, ["linefind"], "a plain host's first visit", check)) return;
  const { browser, url, close } = await launch(site, engine, ["--plain"]);
  try {
    // Once the page's scripts and the tests' instruments (web/testing/driver.js) have run.
    const page = await openPage(browser, url + "linefind/", {
      before: () => document.addEventListener("DOMContentLoaded", async () => {
        await window.__instruments;
        const said = JSON.parse(sessionStorage.getItem("said") || "[]");
        said.push((window.lesson && window.lesson.cannotRun) || null);
        sessionStorage.setItem("said", JSON.stringify(said));
      }),
      ready: lessonReady,
    });
    const said = await page.evaluate(() => JSON.parse(sessionStorage.getItem("said") || "[]"));
    check(said.length >= 2 && said[0] === en.cannotRun.settingUp && !said.includes(en.cannotRun.notIsolated) &&
      said[said.length - 1] === null,
    "a plain host's first visit says the page is getting ready, then runs after its reload " + JSON.stringify(said));
    await page.close();
  } finally {
    await close();
  }
}

// The folder opened as files: a card of the index opens its lesson page.
async function asFiles(site, engine, check) {
  const { browser, close } = await launch(site, engine);
  try {
    const page = await openPage(browser, "file://" + path.join(site, "index.html"));
    const href = await page.$eval("ul.programs a", (a) => a.href);
    await page.evaluate(() => document.querySelector("ul.programs a").click());
    await page.waitForFunction(() => document.getElementById("terminal"),
      { timeout: 60000, polling: 50 });
    const at = await page.evaluate(() => location.href);
    check(/\/index\.html$/.test(href) && at === href && fs.statSync(new URL(href)).isFile(),
      `opened as files the index's first card opens its lesson page (${href})`);
    await page.close();
  } finally {
    await close();
  }
}

// A first visit kept the pages; then the network goes before any Run.
async function offlineCompiler(site, engine, check) {
  if (!lessonsThere(site, engine, ["linefind", "cmpsort"], "offline before the compiler was kept", check)) return;
  const { browser, url, close, server } = await launch(site, engine);
  try {
    let page = await sharedPage(browser, url, "linefind/");
    await page.close();
    const ended = new Promise((resolve) => server.once("exit", resolve));
    server.kill();
    await ended;
    // What the home screen opens: the manifest's start_url, the index.
    page = await openPage(browser, url + "index.html", { shared: true, viewport: { width: 1280, height: 900 },
      prepare: (page) => engine === "chromium" && page.setOfflineMode(true) });
    check(await page.evaluate(() => document.querySelectorAll("ul.programs a").length > 0 &&
      !!document.querySelector('link[rel="manifest"]')), "offline the index opens from its manifest's start_url");
    await visit(page, url + "cmpsort/index.bg.html", { ready: editorReady, timeout: 60000 });
    const { state } = await kit.run(page, 60000);
    const said = await page.$eval("#compile-messages", (m) => m.textContent.trim());
    check(/^not built/.test(state) && said === strings.get("bg").compilerOffline,
      "offline, Run before the compiler was ever kept says so, in the page's language: " + JSON.stringify([state, said]));
    await page.close();
  } finally {
    await close();
  }
}

// The checks that an engine can make: WebKit's driver runs no script
// before the page's own, and keeps no page offline.
async function run(site, engine, check) {
  await installable(site, engine, check);
  await plainHttp(site, engine, check);
  await asFiles(site, engine, check);
  if (engine !== "webkit") {
    await firstVisit(site, engine, check);
    await offlineCompiler(site, engine, check);
  }
}

module.exports = { run };

if (require.main === module) {
  const { engine, rest } = engineArgs(process.argv.slice(2));
  const site = path.resolve(rest[0] || "build-web/site");
  const { check, main } = tally(`site (${engine})`);
  main(() => run(site, engine, check));
}
