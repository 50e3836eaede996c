// The page's runtime (web/runtime/page.mjs), as the lesson page's modules
// meet it: launcher(source), problem(), folder, and the launcher of the
// lesson's own program (its .wasm named by the runtime script's
// data-program).
// The runtime is still a classic script of its own, before the page's
// modules, that leaves its functions on the window; this module is the one
// place that takes them from there.
const runtime = window.LessonRuntime;
export const launcher = runtime.launcher;
export const problem = runtime.problem;
export const folder = runtime.folder;
export const lessonProgram = () => window.startProgram;
