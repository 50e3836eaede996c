// node web/compile/screenshot.mjs SITE OUT.png
// The screenshot of the README: linefind's page with a prompt changed in
// the editor, run, and a line typed into the changed program.
import path from "node:path";
import kit from "../browser.js";
const { launch: browse, editorPage, edit, run } = kit;

const [site, out] = process.argv.slice(2).map((p) => path.resolve(p));
const { browser, url, close } = await browse(site);
try {
  const page = await editorPage(browser, url, "linefind");
  await edit(page, "linefind.cpp", "Максималният брой на въвежданите редове е 10!", "Пишете до 10 реда!");
  await run(page);
  await page.waitForFunction(() => window.lesson.state === "waiting for a line");
  await page.keyboard.type("Първият ред");
  await page.keyboard.press("Enter");
  await page.evaluate(() => new Promise((resolve) => window.lesson.term.write("", resolve)));
  const box = await page.evaluate(() => {
    const a = document.querySelector(".run").getBoundingClientRect();
    const b = document.getElementById("editor").getBoundingClientRect();
    return { x: 0, y: a.top + window.scrollY - 8, width: 1100, height: b.bottom - a.top + 16 };
  });
  await page.screenshot({ path: out, clip: box, captureBeyondViewport: true });
  console.log("screenshot: " + out);
} finally {
  await close();
}
