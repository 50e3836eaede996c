// The page tests' instruments, not part of the site: the harness
// (web/testing/instrument.js, instrument()) adds this text to a lesson page as a
// module script once the page's own scripts have run. It imports the
// page's module by its URL, which gives the page's own instances, and sets
// what the tests read:
//   window.lesson   the terminal (term), start(launch), keysLeft(), waits(),
//                   windowColours(), and state, leaks, fault and cannotRun,
//                   the state by its English words ("not started",
//                   "running", "waiting for a line", "waiting for a key",
//                   "ended (STATUS)", "ended by Ctrl+C", "ended by SHELL'S
//                   WORDS", "cannot run")
//   window.editor   the editor (web/compile/editor.mjs), once it is loaded
// and then calls window.__instrumented, where the harness set it.
const entry = document.querySelector('script[type="module"][src$="assets/lesson.js"]');
try {
  if (entry && !window.lesson) {
    const { lesson } = await import(entry.src);
    const english = (state) => {
      switch (state.kind) {
        case "idle": return "not started";
        case "waiting": return "waiting for a " + state.for;
        case "exited": return "ended (" + state.status + ")";
        case "interrupted": return "ended by Ctrl+C";
        case "fault": return "ended by " + state.shell;
        case "cannot": return "cannot run";
        default: return state.kind;
      }
    };
    window.lesson = {
      get state() {
        return english(lesson.state);
      },
      get leaks() {
        return lesson.leaks;
      },
      get fault() {
        return lesson.fault;
      },
      get cannotRun() {
        return lesson.cannotRun;
      },
      term: lesson.term,
      start: lesson.start,
      keysLeft: lesson.keysLeft,
      waits: lesson.waits,
      windowColours: lesson.windowColours,
    };
    if (lesson.editor) lesson.editor.then(({ editor }) => (window.editor = editor));
  }
} finally {
  if (window.__instrumented) window.__instrumented();
}
