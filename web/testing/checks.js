// What a page test counts and how it closes: its checks, each said as a
// line "ok   WHAT" or "FAIL WHAT", and its closing line "NAME: N passed, M
// failed", which web/test.sh and the test command read; the programs that
// a site built with some lessons only leaves out; and cases run side by
// side, the longest first.
"use strict";
const fs = require("fs");

// The checks of the test program `name`: check(ok, what) says and counts
// one (and gives `ok`), failures holds what failed, closing(more) is the
// closing line with `more` failures beside those.
function tally(name) {
  const t = {
    passed: 0,
    failures: [],
    check(ok, what) {
      console.log((ok ? "ok   " : "FAIL ") + what);
      if (ok) t.passed++;
      else t.failures.push(what);
      return ok;
    },
    closing: (more = 0) => `${name}: ${t.passed} passed, ${t.failures.length + more} failed`,
    // Runs the test `body`, then says the closing line and ends with its
    // status (1 where anything failed); a test that broke on its way has
    // failed once more.
    main(body) {
      body().then(() => {
        console.log(t.closing());
        process.exit(t.failures.length > 0 ? 1 : 0);
      }, (e) => {
        console.error(e);
        console.log(t.closing(1));
        process.exit(1);
      });
    },
  };
  return t;
}

// Why the program `name`, which a test needs, may be missing from the site
// folder `site`: the site was built with some lessons only, on purpose (its
// build's ONLY_APPS, web/programs.js); "" where its absence is a fault.
function leftOut(name, site) {
  const only = require("../programs").siteLessons(site).only_apps;
  return only.length > 0 ? `${name} is not among the lessons of ONLY_APPS=${only.join(";")}` : "";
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
module.exports = { tally, leftOut, longestFirst };
