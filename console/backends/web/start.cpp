// The start of a program in the page: main runs inside a handler of every
// exception. WebAssembly's exceptions have no search phase, so an
// exception that no catch of the program takes would otherwise leave the
// module as an error of the page's runtime, with nothing said. Here it
// ends as a terminal's program does: std::terminate(), whose C++ library
// says "terminating due to uncaught exception of type ...: ..." for the
// exception being handled, then abort() (faults.cpp), which the page
// shows as Aborted, with a cause of its own: "exception".
//
// The C library's start (_start) calls __main_void, which is the lesson's
// main, or the library's own that calls main(argc, argv). The link
// (web/compile/toolchain.mjs: --wrap=__main_void) sends that call here,
// and __real___main_void is the one it meant.
#include <exception>

extern "C" int __real___main_void();
// The cause that abort() tells the page (faults.cpp).
extern "C" const char* con_abort_cause;

extern "C" int __wrap___main_void() {
  try {
    return __real___main_void();
  } catch (...) {
    con_abort_cause = "exception";
    std::terminate();
  }
}
