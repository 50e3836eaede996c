// The runtime as the lesson page's classic scripts find it: bundled as
// assets/runtime.js, it sets window.LessonRuntime ({launcher, problem,
// folder} of page.mjs) and, with data-program on its script element,
// window.startProgram, the launcher of that lesson's program.
import { launcher, problem, folder } from "./page.mjs";

const script = document.currentScript;
window.LessonRuntime = { launcher, problem, folder };
if (script && script.dataset.program) window.startProgram = launcher(new URL(script.dataset.program, location.href).href);
