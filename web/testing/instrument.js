// The tests' instruments (web/testing/instruments.mjs: window.lesson and
// window.editor, which the tests read) added to every document `page`
// opens, once its own scripts have run: a module script of the
// instruments' text, which imports the page's modules by their URLs. In
// Chromium and Firefox the browser adds it to each new document; over
// WebDriver (WebKit, `overWebDriver`), which has no such script, each
// evaluate (and so each poll of waitForFunction) first adds it where the
// document lacks it and waits for it. Every page the browsers of
// web/testing/driver.js and web/testing/webdriver.js open gets them here.
"use strict";
const fs = require("fs");
const path = require("path");

function instrument(page, overWebDriver) {
  const text = fs.readFileSync(path.join(__dirname, "instruments.mjs"), "utf8");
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
  if (!overWebDriver) return page.evaluateOnNewDocument(install, text);
  const evaluate = page.evaluate.bind(page);
  page.evaluate = (f, ...args) =>
    evaluate(`async (...a) => { await (${install})(${JSON.stringify(text)}); return (${f})(...a); }`, ...args);
}

module.exports = { instrument };
