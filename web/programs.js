// The programs of a build and the groups of its index, as the build's
// configure wrote them from the lessons' declarations (BUILD/programs.json,
// cmake/Manifest.cmake): every page, test and tool of the site takes them
// from here. The build's options ONLY_APPS and EXTRA_LESSONS chose its
// lessons; a site's are those of the build it was made in (web/build.sh
// puts it in BUILD/site).
"use strict";
const fs = require("fs");
const path = require("path");

const top = path.resolve(__dirname, "..");

// The manifest of the build folder `build`, as it stands:
// { only_apps, extra_lessons, groups: [{ id, en, bg }], programs: [{ name,
// folder, dir, title, ... }] } (cmake/Manifest.cmake lists the parts), with
// byName and, per group, its programs in the suite's order; groups without
// a program left out.
function lessons(build) {
  const file = path.join(path.resolve(build), "programs.json");
  if (!fs.existsSync(file))
    throw new Error(`${file} is missing: it is written when the build folder ${build} is configured`);
  const manifest = JSON.parse(fs.readFileSync(file, "utf8"));
  const { groups, programs } = manifest;
  const byName = Object.fromEntries(programs.map((p) => [p.name, p]));
  const used = groups
    .map((g) => Object.assign({}, g, { programs: programs.filter((p) => p.group === g.id) }))
    .filter((g) => g.programs.length > 0);
  return Object.assign({}, manifest, { groups: used, programs, byName });
}

// The manifest of the build that the site folder `site` was made in, its
// parent folder.
function siteLessons(site) {
  return lessons(path.dirname(path.resolve(site)));
}

// Why the program `name` is not among `declared` (a manifest from lessons()),
// in words for a skipped test, or null when it is there.
function absence(declared, name) {
  if (declared.byName[name]) return null;
  if (declared.only_apps.length > 0)
    return `its lesson is not among the build's lessons (ONLY_APPS=${declared.only_apps.join(";")})`;
  return "no lesson of the build declares it";
}

module.exports = { lessons, siteLessons, absence, top };
