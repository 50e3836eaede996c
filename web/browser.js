// What the browser tests share: the site served on localhost, a browser
// started headless (nothing is downloaded), a lesson page opened with its
// program ready, keys typed the way a learner types them, and the
// terminal's screen as cells.
//
// Three engines, each the Debian package's own: Chromium (puppeteer-core
// over its DevTools protocol), Firefox (puppeteer-core over WebDriver BiDi:
// no DevTools protocol there, so everything goes through page.keyboard,
// page.evaluate and the like) and WebKit (WebKitGTK's MiniBrowser started
// by WebKitWebDriver on a display of its own from xvfb-run, driven over
// plain W3C WebDriver by the small client below: one WebDriver session, so
// one MiniBrowser, for each page at a time). Every page gets a browser
// context of its own (its own storage), so that pages can run side by
// side, unless it asks to share: in Chromium and Firefox the browser's
// first context; in WebKit a MiniBrowser that an earlier such page left
// (its storage, caches and service worker kept), or a new one where every
// one is in use.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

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
    const server = spawn(process.execPath, [path.join(__dirname, "serve.js"), site, "0", ...options]);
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

// The tests' instruments (web/testing/instruments.mjs: window.lesson and
// window.editor, which the tests read) added to every document `page`
// opens, once its own scripts have run: a module script of the
// instruments' text, which imports the page's modules by their URLs. In
// Chromium and Firefox the browser adds it to each new document; over
// WebDriver (WebKit), which has no such script, each evaluate (and so each
// poll of waitForFunction) first adds it where the document lacks it and
// waits for it.
function instrument(page) {
  const text = fs.readFileSync(path.join(__dirname, "testing", "instruments.mjs"), "utf8");
  const install = (text) => window.__instruments || (window.__instruments = new Promise((resolve) => {
    const add = () => {
      if (!document.querySelector('script[type="module"][src$="assets/lesson.js"]')) return resolve();
      window.__instrumented = resolve;
      const script = document.createElement("script");
      script.type = "module";
      script.textContent = text;
      document.head.append(script);
    };
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", add);
    else add();
  }));
  if (!(page instanceof WebDriverPage)) return page.evaluateOnNewDocument(install, text);
  const evaluate = page.evaluate.bind(page);
  page.evaluate = (f, ...args) =>
    evaluate(`async (...a) => { await (${install})(${JSON.stringify(text)}); return (${f})(...a); }`, ...args);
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
      await instrument(page);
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

// WebKit over W3C WebDriver (https://www.w3.org/TR/webdriver2/): the few
// commands the tests need, behind the part of puppeteer's Page they use.
const webkitKeys = { Enter: "\uE007", Backspace: "\uE003", Tab: "\uE004", Escape: "\uE00C",
  ArrowUp: "\uE013", ArrowDown: "\uE015", ArrowLeft: "\uE012", ArrowRight: "\uE014",
  Control: "\uE009", Shift: "\uE008", Alt: "\uE00A" };
const webkitKey = (key) => webkitKeys[key] || (/^Key[A-Z]$/.test(key) ? key.slice(3).toLowerCase() : key);

class WebDriverPage {
  constructor(driver, session) {
    this.driver = driver;
    this.session = session;
    this.held = []; // modifiers held down, pressed again with every key
    this.keyboard = {
      press: (key) => this.keys([webkitKey(key)]),
      type: (text) => this.keys([...text]),
      down: async (key) => {
        this.held.push(webkitKey(key));
      },
      up: async (key) => {
        this.held = this.held.filter((k) => k !== webkitKey(key));
      },
    };
  }

  async command(method, what, body) {
    const response = await fetch(`${this.driver}/session/${this.session}${what}`, {
      method, headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${what}: ${answer.value.error}: ${answer.value.message}`);
    return answer.value;
  }

  // Each key down and up, the held modifiers around it.
  keys(keys) {
    const actions = [];
    for (const key of keys) {
      for (const m of this.held) actions.push({ type: "keyDown", value: m });
      actions.push({ type: "keyDown", value: key }, { type: "keyUp", value: key });
      for (const m of this.held) actions.push({ type: "keyUp", value: m });
    }
    return this.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions }] });
  }

  // `f` (a function or its source) run in the page with `args`; its value,
  // once a promise it returns has settled.
  async evaluate(f, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${f}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
        .then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String(e && e.stack || e) }));`;
    const result = await this.command("POST", "/execute/async", { script, args });
    if (result.error) throw new Error("in the page: " + result.error);
    return result.value;
  }

  async waitForFunction(f, options = {}, ...args) {
    const end = Date.now() + (options.timeout === undefined ? 30000 : options.timeout);
    const every = typeof options.polling === "number" ? options.polling : 50;
    // Polled in the page, up to 5 s a command: a command for every poll
    // kept the driver, the browser and the page busy with round trips.
    // Only whether it holds comes back (what holds may not serialize).
    const holds = `(...a) => new Promise((resolve, reject) => {
      const until = Date.now() + Math.min(5000, Math.max(0, ${end} - Date.now()));
      const poll = () => Promise.resolve((${f})(...a)).then((v) => {
        if (v) resolve(true);
        else if (Date.now() >= until) resolve(false);
        else setTimeout(poll, ${every});
      }, reject);
      poll();
    })`;
    for (;;) {
      // A poll whose answer the driver could not read back (WebKitWebDriver
      // now and then, on a busy machine), or that the page's loading again
      // ended (a first visit's, when the site's service worker takes the
      // page over), is followed by the next one.
      const held = await this.evaluate(holds, ...args).catch((e) => {
        if (/Could not parse script result|before the unload event/.test(e.message)) return false;
        throw e;
      });
      if (held) return true;
      if (Date.now() > end) throw new Error(`waiting failed: ${options.timeout} ms exceeded`);
      await sleep(every);
    }
  }

  async setViewport({ width, height }) {
    // The window's own frame and bars around the page, measured once.
    await this.command("POST", "/window/rect", { width, height });
    const inner = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
    await this.command("POST", "/window/rect", { width: 2 * width - inner[0], height: 2 * height - inner[1] });
  }

  goto(url) {
    return this.command("POST", "/url", { url });
  }
  reload() {
    return this.command("POST", "/refresh", {});
  }
  title() {
    return this.command("GET", "/title");
  }
  async element(selector) {
    const found = await this.command("POST", "/element", { using: "css selector", value: selector });
    return Object.values(found)[0];
  }
  async click(selector) {
    await this.command("POST", `/element/${await this.element(selector)}/click`, {});
  }
  focus(selector) {
    return this.evaluate((s) => document.querySelector(s).focus(), selector);
  }
  $eval(selector, f, ...args) {
    return this.evaluate(`(s, ...a) => (${f})(document.querySelector(s), ...a)`, selector, ...args);
  }
  $$eval(selector, f, ...args) {
    return this.evaluate(`(s, ...a) => (${f})([...document.querySelectorAll(s)], ...a)`, selector, ...args);
  }
  evaluateOnNewDocument() {
    throw new Error("WebDriver runs no script before a page's own");
  }
  on() {} // no events of the page's requests over classic WebDriver
  async close() {
    await this.command("DELETE", "").catch(() => {});
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
    probe.on("error", reject);
  });
}

// One MiniBrowser for each page: WebKitWebDriver keeps one session at a
// time, so each page has a driver of its own, on a display of its own.
async function webkitSession(binary) {
  const port = await freePort();
  // The display's screen larger than any window the tests ask for.
  // WebKitGTK keeps SharedArrayBuffer off, which Safari gives every
  // cross-origin isolated page (the programs' workers wait on one): its
  // JavaScript engine's own switch turns it on. WebKitGTK composites a page
  // with OpenGL, which on the virtual display is Mesa's software
  // rasterizer, on every core: opening a lesson page and starting its
  // program cost some 13 s of processor time that way, under 1 s drawn
  // without compositing (WEBKIT_DISABLE_COMPOSITING_MODE), the same page.
  const driver = spawn("xvfb-run", ["-a", "-s", "-screen 0 1920x1200x24", "WebKitWebDriver", "--port=" + port],
    { stdio: ["ignore", "ignore", "pipe"], detached: true,
      env: Object.assign({}, process.env, { JSC_useSharedArrayBuffer: "1", WEBKIT_DISABLE_COMPOSITING_MODE: "1" }) });
  // xvfb-run, its server and the driver are one process group.
  const end = () => {
    try {
      process.kill(-driver.pid, "SIGTERM");
    } catch (e) {}
  };
  let said = "";
  driver.stderr.on("data", (d) => (said += d));
  const at = `http://127.0.0.1:${port}`;
  try {
    for (let i = 0; ; i++) {
      if (await fetch(at + "/status").then((r) => r.ok, () => false)) break;
      if (i > 400 || driver.exitCode !== null) throw new Error("WebKitWebDriver did not start: " + said);
      await sleep(50);
    }
    const response = await fetch(at + "/session", {
      method: "POST", headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ capabilities: { alwaysMatch: {
        "webkitgtk:browserOptions": { binary, args: ["--automation"] },
      } } }),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error("WebKitWebDriver: no session: " + JSON.stringify(answer.value));
    const page = new WebDriverPage(at, answer.value.sessionId);
    const close = page.close.bind(page);
    page.close = async () => {
      await close();
      end();
    };
    page.end = page.close;
    return page;
  } catch (e) {
    end();
    throw e;
  }
}

async function launchWebKit() {
  const binary = ["webkit2gtk-4.1", "webkit2gtk-4.0", "webkitgtk-6.0"]
    .map((d) => `/usr/lib/${os.arch() === "arm64" ? "aarch64" : "x86_64"}-linux-gnu/${d}/MiniBrowser`)
    .find((f) => fs.existsSync(f));
  if (!binary) throw new Error("no MiniBrowser of WebKitGTK (Debian: webkit2gtk-driver)");
  const pages = new Set();
  // The MiniBrowsers that shared pages left, for the next shared page.
  const left = [];
  let closing = false;
  return {
    engine: "webkit",
    version: async () => binary,
    async newPage({ shared = false } = {}) {
      const kept = shared && left.pop();
      const page = kept ? Object.assign(new WebDriverPage(kept.driver, kept.session), { end: kept.end })
        : await webkitSession(binary);
      instrument(page);
      pages.add(page);
      page.close = async () => {
        pages.delete(page);
        // Leaving the page ends its workers, its program among them.
        if (shared && !closing && (await page.goto("about:blank").then(() => true, () => false))) {
          left.push({ driver: page.driver, session: page.session, end: page.end });
          return;
        }
        await page.end();
      };
      return page;
    },
    async close() {
      closing = true;
      await Promise.all([...pages].map((page) => page.close()).concat(left.splice(0).map((k) => k.end())));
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

// In a page of the site: the site's service worker has it (where a browser
// has service workers), cross-origin isolated. At a first visit the page
// loads once more when the worker takes it over.
const siteReady = () => !("serviceWorker" in navigator) || !window.isSecureContext ||
  (!!navigator.serviceWorker.controller && window.crossOriginIsolated);
// In a lesson page: that, and its scripts have run, so Start works.
const lessonReady = () => window.lesson &&
  (!("serviceWorker" in navigator) || !window.isSecureContext ||
    (!!navigator.serviceWorker.controller && window.crossOriginIsolated));

// A lesson page, opened until its program can be started.
async function openLesson(browser, url, name, width = 1280, height = 900) {
  const page = await browser.newPage();
  await page.setViewport({ width, height });
  await page.goto(url + name + "/");
  // The first pages of a fresh browser, on two busy cores, took over a
  // minute (a first visit keeps the site at once).
  await page.waitForFunction(lessonReady, { timeout: 120000, polling: 50 });
  return page;
}

// Types `data` at the focused terminal as keys: Enter, Backspace, Tab,
// arrows, Ctrl+letter for control characters, and characters; each once
// the program has done with the one before (taken it and come to a wait or
// its end again, or gone on for a while: 2 s). Gives the number of keys
// typed ahead, still unread by the program after those 2 s: a test that
// needs each key taken before the next fails when there were any.
async function typeKeys(page, data) {
  let ahead = 0;
  const done = () => page.waitForFunction(
    () => window.lesson.keysLeft() === 0 && /^(waiting|ended)/.test(window.lesson.state),
    { timeout: 2000, polling: 10 }).then(() => sleep(30), async () => {
    if ((await page.evaluate(() => window.lesson.keysLeft())) > 0) ahead++;
  });
  const named = { "\r": "Enter", "\x7f": "Backspace", "\t": "Tab", "\x1b[A": "ArrowUp",
    "\x1b[B": "ArrowDown", "\x1b[C": "ArrowRight", "\x1b[D": "ArrowLeft", "\x1b": "Escape" };
  for (let i = 0; i < data.length;) {
    const arrow = data.slice(i, i + 3);
    if (named[arrow]) {
      await page.keyboard.press(named[arrow]);
      await done();
      i += 3;
      continue;
    }
    const c = data[i++];
    if (named[c]) {
      await page.keyboard.press(named[c]);
    } else if (c < " ") {
      await page.keyboard.down("Control");
      await page.keyboard.press("Key" + String.fromCharCode(c.charCodeAt(0) + 64));
      await page.keyboard.up("Control");
    } else {
      await page.keyboard.type(c);
    }
    await done();
  }
  return ahead;
}

// The terminal's window as the screen model of the terminal tests gives
// it: the text of each row, each row's colours as runs of [count, fg, bg,
// bold] (-1 the window's own colour), the cursor, the title and the
// window's colours, once everything written so far is on the screen.
const screenOf = (page) =>
  page.evaluate(async () => {
    const term = window.lesson.term;
    await new Promise((resolve) => term.write("", resolve));
    const buffer = term.buffer.active;
    const rows = [], colours = [];
    for (let r = 0; r < term.rows; r++) {
      const line = buffer.getLine(buffer.viewportY + r);
      rows.push(line.translateToString(true).replace(/ +$/, ""));
      const runs = [];
      for (let c = 0; c < term.cols; c++) {
        const cell = line.getCell(c);
        const run = [1, cell.isFgDefault() ? -1 : cell.getFgColor(), cell.isBgDefault() ? -1 : cell.getBgColor(),
          cell.isBold() ? 1 : 0];
        const last = runs[runs.length - 1];
        if (last && last[1] === run[1] && last[2] === run[2] && last[3] === run[3]) last[0]++;
        else runs.push(run);
      }
      colours.push(runs);
    }
    const own = window.lesson.windowColours();
    return {
      rows, colours,
      cursor: [buffer.cursorY, Math.min(buffer.cursorX, term.cols - 1)],
      title: document.getElementById("title").textContent,
      windowFg: own.foreground || "", windowBg: own.background || "",
    };
  });

// The terminal's text, one string per row, once everything written to it
// so far is on the screen (the terminal parses writes later).
const screenText = (page) =>
  page.evaluate(async () => {
    await new Promise((resolve) => window.lesson.term.write("", resolve));
    const buffer = window.lesson.term.buffer.active;
    const rows = [];
    for (let i = 0; i < buffer.length; i++) rows.push(buffer.getLine(i).translateToString(true));
    return rows.join("\n");
  });

// Waits until the terminal shows `text`: false when `timeout` ms pass first.
async function waitText(page, text, timeout = 20000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if ((await screenText(page)).includes(text)) return true;
    await sleep(50);
  }
  return false;
}

// Runs `run(item)` for every item, `count` at a time, the longest first,
// and gives their results in the items' order, each with its time in ms.
// The longest: by the times of the last run, kept in `file` under
// `key(item)`; where there are none (a fresh build), those items first
// that `waits(item)` (a program that pauses), in their order.
async function longestFirst(items, count, run, { file, key, waits = () => false }) {
  const last = fs.existsSync(file) ? JSON.parse(fs.readFileSync(file, "utf8")) : {};
  const guess = (item) => last[key(item)] ?? (waits(item) ? 1 : 0);
  const order = items.map((item, i) => i).sort((a, b) => guess(items[b]) - guess(items[a]));
  const results = [];
  let next = 0;
  const lane = async () => {
    while (next < order.length) {
      const i = order[next++];
      const started = Date.now();
      results[i] = (await run(items[i])) || {};
      results[i].ms = Date.now() - started;
    }
  };
  await Promise.all(Array.from({ length: count }, lane));
  for (const [i, item] of items.entries()) last[key(item)] = results[i].ms;
  fs.writeFileSync(file, JSON.stringify(last, null, 1));
  return results;
}

// Why the program `name`, which a test needs, may be missing from the site
// folder `site`: the site was built with some lessons only, on purpose (its
// build's ONLY_APPS, web/programs.js); "" where its absence is a fault.
function leftOut(name, site) {
  const only = require("./programs").siteLessons(site).only_apps;
  return only.length > 0 ? `${name} is not among the lessons of ONLY_APPS=${only.join(";")}` : "";
}

module.exports = { engines, engineArgs, launch, siteReady, lessonReady, openLesson, longestFirst, typeKeys, screenOf, screenText, waitText,
  leftOut, againIfLost };
