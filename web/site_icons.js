// The site's icon and the web app manifests that make it installable (on a
// phone's home screen, or as a desktop browser's app), written by the site
// build (web/make_site.js) into the site's root:
//   icon.svg                 the icon as drawn: a console's prompt, a yellow
//                            ">" and "_" on the console's blue;
//   icon-192.png, icon-512.png   the same at the sizes an install asks for;
//   icon-maskable-512.png    for a launcher that cuts its own shape (a circle,
//                            a rounded square): the colour to every edge and
//                            the prompt inside the middle 60%;
//   apple-touch-icon.png     180 px, opaque, for an iPhone's or iPad's home screen;
//   manifest.webmanifest, manifest.bg.webmanifest   one for each language,
//                            each opening its index.
// The PNG files are drawn here from the same shapes as the SVG (lines with
// round ends on a plain or rounded square), with no image tool needed.
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const BLUE = [0x00, 0x00, 0x80];
const YELLOW = [0xff, 0xff, 0x00];
const THEME = "#000080";

// The prompt in a 16 x 16 square: ">" and "_", as lines 2 units wide.
const PROMPT = [
  [[3.5, 4], [7, 7.75]], [[7, 7.75], [3.5, 11.5]], // ">"
  [[8.5, 11.5], [12.5, 11.5]], // "_"
];
const STROKE = 2;

// The icon's shapes at `size` px: the background square (its corners'
// radius, 0 for a plain square) and the prompt scaled by `scale` about the
// middle.
function shapes(size, { radius, scale }) {
  const unit = (size / 16) * scale;
  const offset = (size - 16 * unit) / 2;
  const at = ([x, y]) => [offset + x * unit, offset + y * unit];
  return { size, radius: radius * size, lines: PROMPT.map(([a, b]) => [at(a), at(b)]), width: STROKE * unit };
}

function svg(s) {
  const f = (n) => Number(n.toFixed(3));
  const lines = s.lines.map(([a, b]) => `M${f(a[0])} ${f(a[1])}L${f(b[0])} ${f(b[1])}`).join("");
  const hex = (c) => "#" + c.map((v) => v.toString(16).padStart(2, "0")).join("");
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${s.size} ${s.size}">` +
    `<rect width="${s.size}" height="${s.size}" rx="${f(s.radius)}" fill="${hex(BLUE)}"/>` +
    `<path d="${lines}" stroke="${hex(YELLOW)}" stroke-width="${f(s.width)}" stroke-linecap="round" ` +
    `stroke-linejoin="round" fill="none"/></svg>\n`;
}

// Distance from the point (x, y) to the segment a-b.
function distance(x, y, [a, b]) {
  const dx = b[0] - a[0], dy = b[1] - a[1];
  const t = Math.max(0, Math.min(1, ((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - a[0] - t * dx, y - a[1] - t * dy);
}

// Inside the square of side `size` with corners of radius `r`?
function inSquare(x, y, size, r) {
  const cx = Math.min(Math.max(x, r), size - r), cy = Math.min(Math.max(y, r), size - r);
  return x >= 0 && y >= 0 && x <= size && y <= size && Math.hypot(x - cx, y - cy) <= r;
}

// The shapes as RGBA pixels, each pixel's colours from 4 x 4 samples in it;
// `opaque`: white behind the rounded corners in place of transparency.
function pixels(s, opaque) {
  const n = s.size, grid = 4;
  const out = Buffer.alloc(n * n * 4);
  for (let py = 0; py < n; py++)
    for (let px = 0; px < n; px++) {
      let square = 0, prompt = 0;
      for (let j = 0; j < grid; j++)
        for (let i = 0; i < grid; i++) {
          const x = px + (i + 0.5) / grid, y = py + (j + 0.5) / grid;
          if (!inSquare(x, y, n, s.radius)) continue;
          square++;
          if (s.lines.some((l) => distance(x, y, l) <= s.width / 2)) prompt++;
        }
      const samples = grid * grid;
      const cover = square / samples, mix = square ? prompt / square : 0;
      const o = (py * n + px) * 4;
      for (let c = 0; c < 3; c++) {
        const colour = BLUE[c] + (YELLOW[c] - BLUE[c]) * mix;
        out[o + c] = Math.round(opaque ? 255 + (colour - 255) * cover : colour);
      }
      out[o + 3] = opaque ? 255 : Math.round(255 * cover);
    }
  return out;
}

// A PNG file of RGBA pixels, `size` x `size`: its signature, IHDR, one
// IDAT (each row filtered by none) and IEND.
function png(size, rgba) {
  const chunk = (type, data) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, no filter choice, no interlace
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header), chunk("IDAT", zlib.deflateSync(rows, { level: 9 })), chunk("IEND", Buffer.alloc(0))]);
}

const ROUNDED = { radius: 0.18, scale: 1 };
const MASKABLE = { radius: 0, scale: 0.6 };
// The icon files: name -> how it is drawn.
const ICONS = {
  "icon-192.png": { size: 192, ...ROUNDED },
  "icon-512.png": { size: 512, ...ROUNDED },
  "icon-maskable-512.png": { size: 512, ...MASKABLE },
  "apple-touch-icon.png": { size: 180, radius: 0, scale: 0.8, opaque: true },
};

// The manifest of the site in `strings` (web/site/strings.js) of one
// language, which opens `start` (its index).
function manifest(t, start) {
  return {
    name: t.lessonTitle,
    short_name: t.lessonTitle,
    description: t.appDescription,
    lang: t.lang,
    id: start,
    start_url: start,
    scope: "./",
    display: "standalone",
    theme_color: THEME,
    background_color: "#ffffff",
    icons: [
      { src: "icon.svg", sizes: "any", type: "image/svg+xml" },
      { src: "icon-192.png", sizes: "192x192", type: "image/png" },
      { src: "icon-512.png", sizes: "512x512", type: "image/png" },
      { src: "icon-maskable-512.png", sizes: "512x512", type: "image/png", purpose: "maskable" },
    ],
  };
}

// Writes the icons and the manifests into `site`; `strings` gives each
// language's words. Returns the lines of a page's head for a page at
// `root` (its way to the site's root: "" or "../") in `lang`.
function writeIcons(site, strings) {
  fs.writeFileSync(path.join(site, "icon.svg"), svg(shapes(16, ROUNDED)));
  for (const [file, how] of Object.entries(ICONS)) {
    const s = shapes(how.size, how);
    fs.writeFileSync(path.join(site, file), png(how.size, pixels(s, how.opaque)));
  }
  for (const lang of strings.languages) {
    const t = strings.get(lang);
    fs.writeFileSync(path.join(site, manifestFile(lang)),
      JSON.stringify(manifest(t, lang === "en" ? "./index.html" : `./index.${lang}.html`), null, 2) + "\n");
  }
}
const manifestFile = (lang) => (lang === "en" ? "manifest.webmanifest" : `manifest.${lang}.webmanifest`);
function headLinks(root, lang) {
  return `<link rel="icon" href="${root}icon.svg" type="image/svg+xml">
<link rel="apple-touch-icon" href="${root}apple-touch-icon.png">
<link rel="manifest" href="${root}${manifestFile(lang)}">
<meta name="theme-color" content="${THEME}">`;
}

module.exports = { writeIcons, headLinks, png, pixels, shapes, svg, ICONS, THEME };
