// The end of a program built to WebAssembly. A main that waited (a read, a
// pause, a tone) returns long after the runtime started it, and then nothing
// ends the runtime: the exit handlers would not run and the last output
// would stay in stdout's buffer. Here the runtime ends when main returns,
// with main's status, as it does for a main that never waited.
Module["postRun"] = [].concat(Module["postRun"] || [], function () {
  if (!Asyncify.currData) return;  // main has returned already
  Asyncify.whenDone().then(function (status) {
    try {
      exit(status);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  });
});
