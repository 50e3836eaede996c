// WebKit for the page tests: WebKitGTK's MiniBrowser, started by
// WebKitWebDriver on a display of its own from xvfb-run, driven over plain
// W3C WebDriver by the small client below (one WebDriver session, so one
// MiniBrowser, for each page at a time), behind the part of puppeteer's
// Page that the tests use. A page that asks to share gets a MiniBrowser
// that an earlier such page left (its storage, caches and service worker
// kept), or a new one where every one is in use.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const { instrument } = require("./instrument");

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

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
      instrument(page, true);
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

module.exports = { launchWebKit };
