// The page tests' toolkit, in one place: web/testing/driver.js (the
// browsers started, the site served, and the drivers' failures tried once
// more), web/testing/webdriver.js (WebKit over WebDriver),
// web/testing/lesson_pages.js (pages opened, keys typed, programs played,
// screens read, the editor's edits and Runs), web/testing/checks.js (what
// a test counts and how it closes) and web/testing/terminal.js (the native
// programs in a pseudo-terminal). The tests take everything from here:
// require("./browser") from CommonJS, `import kit from "./browser.js"`
// from a module.
"use strict";
module.exports = Object.assign({},
  require("./testing/driver"),
  require("./testing/lesson_pages"),
  require("./testing/checks"),
  require("./testing/terminal"));
