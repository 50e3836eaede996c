// The programs of the suite and the groups of the index, as the lessons'
// folders declare them (tools/programs.sh json, read by CMake with the
// build's own parse): every page, test and tool of the site takes them from
// here. The environment's ONLY_APPS and EXTRA_LESSONS choose the lessons as
// the build's options of those names do.
"use strict";
const path = require("path");
const { execFileSync } = require("child_process");

const top = path.resolve(__dirname, "..");

// { groups: [{ id, en, bg }], programs: [{ name, folder, dir, title, ... }] }
// (tools/programs.cmake lists the parts), with byName and, per group, its
// programs in the suite's order; groups without a program left out.
function lessons() {
  const { groups, programs } = JSON.parse(
    execFileSync(path.join(top, "tools", "programs.sh"), ["json"], { encoding: "utf8" }));
  const byName = Object.fromEntries(programs.map((p) => [p.name, p]));
  const used = groups
    .map((g) => Object.assign({}, g, { programs: programs.filter((p) => p.group === g.id) }))
    .filter((g) => g.programs.length > 0);
  return { groups: used, programs, byName };
}

module.exports = { lessons, top };
