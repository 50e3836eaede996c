// The browsers of the page tests, started headless (nothing is
// downloaded), with the site served on localhost.
//
// Three engines, each the Debian package's own: Chromium (puppeteer-core
// over its DevTools protocol), Firefox (puppeteer-core over WebDriver BiDi:
// no DevTools protocol there, so everything goes through page.keyboard,
// page.evaluate and the like) and WebKit (web/testing/webdriver.js). Every
// page gets a browser context of its own (its own storage), so that pages
// can run side by side, unless it asks to share: in Chromium and Firefox
// the browser's first context; in WebKit a MiniBrowser that an earlier such
// page left. The drivers' failures that are the machine's, not the page's,
// are tried once more here, and only here: opening() and againIfLost().
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { launchWebKit } = require("./webdriver");
const { instrument } = require("./instrument");

// The folder of the project.
const top = path.resolve(__dirname, "../..");

const engines = ["chromium", "firefox", "webkit"];

// The engine named by `--browser NAME` in `argv` (default Chromium), and
// the arguments without it.
function engineArgs(argv) {
  const rest = argv.slice();
  let engine = "chromium";
  const at = rest.indexOf("--browser");
  if (at >= 0) {
    engine = rest[at + 1];
    rest.splice(at, 2);
  }
  if (!engines.includes(engine)) throw new Error(`no browser engine "${engine}"; the engines: ${engines.join(" ")}`);
  return { engine, rest };
}

function serve(site, options) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, "..", "serve.js"), site, "0", ...options]);
    server.stdout.on("data", (data) => {
      const m = String(data).match(/http:\/\/[0-9.:]+\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on("error", reject);
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The errors by which a browser's driver says that it, not the page, failed
// as it opened a page, each by its name as seen: Firefox's WebDriver BiDi,
// on a busy machine, discarded the browsing context it was making
// ("Protocol error (browsingContext.create): no such frame
// DiscardedBrowsingContextError").
const driverLostOpening = /\(browsingContext\.create\): no such frame|DiscardedBrowsingContextError/;

// `open()` (which opens a page and gives it) once more where the driver
// failed it with one of those errors, and said as a line "retried: ..."
// (which the test command counts); any other failure stands.
async function opening(engine, open) {
  try {
    return await open();
  } catch (e) {
    const message = String(e && e.message);
    if (!driverLostOpening.test(message)) throw e;
    console.log(`retried: opening a page in ${engine}: the browser's driver failed it: ${message.split("\n")[0]}`);
    return open();
  }
}

// The error by which WebKit's driver says that the browser lost a page on
// its way (its web process crashed or stopped answering), by its name as
// seen on a busy machine: "invalid session id: session deleted because of
// page crash or hang".
const browserLostPage = /session deleted because of page crash or hang/;

// `f()` (a whole case, from opening its page on) once more where the browser
// lost its page so and `untouched()` says that the case has counted none
// of its checks yet, said as a line "retried: ..." (which the test command
// counts); any other failure, and a second loss, stand.
async function againIfLost(engine, what, f, untouched = () => true) {
  try {
    return await f();
  } catch (e) {
    const message = String(e && e.message);
    if (!browserLostPage.test(message) || !untouched()) throw e;
    console.log(`retried: ${what} in ${engine}: the browser lost its page: ${message.split("\n")[0]}`);
    return f();
  }
}

async function launchPuppeteer(engine) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `lessons-${engine}-`));
  let browser;
  if (engine === "chromium") {
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      // Pages side by side keep their real time.
      "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows",
      "--autoplay-policy=no-user-gesture-required", "--user-data-dir=" + profile];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args });
  } else {
    browser = await puppeteer.launch({
      browser: "firefox", executablePath: "/usr/bin/firefox-esr", headless: true, userDataDir: profile,
      extraPrefsFirefox: {
        // Sound without a click first, and pages side by side at full speed.
        "media.autoplay.default": 0, "media.autoplay.blocking_policy": 0,
        "dom.min_background_timeout_value": 4, "dom.timeout.enable_budget_throttling": false,
      },
    });
  }
  // Contexts are made and closed one at a time: Firefox lost some made
  // while others were made or closed.
  let making = Promise.resolve();
  const inTurn = (f) => {
    const done = making.then(f);
    making = done.catch(() => {});
    return done;
  };
  return {
    engine,
    version: () => browser.version(),
    // A page in a browser context of its own, closing it closes the
    // context; with `shared`, in the browser's first context, whose storage
    // and caches every such page shares.
    async newPage({ shared = false } = {}) {
      const { context, page } = await opening(engine, () => shared ? browser.newPage().then((page) => ({ page }))
        : inTurn(async () => {
          const context = await browser.createBrowserContext();
          try {
            return { context, page: await context.newPage() };
          } catch (e) {
            await context.close().catch(() => {});
            throw e;
          }
        }));
      // A first visit, on two busy cores, can take longer than 30 s to
      // load (the site's service worker keeps the site at once).
      page.setDefaultNavigationTimeout(90000);
      await instrument(page, false);
      // A page whose site's new service worker took it over as it closed
      // was seen to stay open, its close never settled: the test goes on
      // after 20 s, and the page ends with the browser.
      const close = page.close.bind(page);
      const closed = (closing) => Promise.race([closing.catch(() => {}), sleep(20000)]);
      if (shared) {
        page.close = () => closed(close());
        return page;
      }
      page.close = () => inTurn(async () => {
        await closed(close());
        await closed(context.close());
      });
      return page;
    },
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The browser (Chromium unless `engine` names another), with the site
// served (`serveOptions` for web/serve.js); close() ends both, and server
// is the server's process.
async function launch(site, engine = "chromium", serveOptions = []) {
  const { server, url } = await serve(site, serveOptions);
  let browser;
  try {
    browser = engine === "webkit" ? await launchWebKit() : await launchPuppeteer(engine);
  } catch (e) {
    server.kill();
    throw e;
  }
  const close = async () => {
    await browser.close().catch(() => {});
    server.kill();
  };
  return { browser, url, close, engine, server };
}

module.exports = { top, engines, engineArgs, launch, opening, againIfLost, sleep };
