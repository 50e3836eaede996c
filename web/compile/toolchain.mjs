// The one set of compiler and linker options for the programs compiled
// with the WebAssembly clang: the console layer and the prebuilt programs
// at site build time (build_programs.mjs) and the learner's sources in the
// page (compile_worker.mjs) use the same, so an unchanged lesson is the
// same program from Start and from Run.

// C++ exceptions are WebAssembly's own (-fwasm-exceptions, the legacy
// instructions, which every browser engine of the last years runs), with
// the C++ runtime built for them (cxx_runtime.mjs); one module cannot mix
// encodings, so the layer, the lessons and the precompiled header all use
// this one. The copies are Windows-1251 (cp1251.mjs), which clang takes as
// they stand.
const exceptions = "-fwasm-exceptions";
const common = [
  "-std=c++17", exceptions, "-Wall", "-Wextra", "-Wno-invalid-source-encoding",
  "-fdiagnostics-color=never", "-c",
];
// The layer is compiled once, optimised; a learner's sources without
// optimising, which compiles them sooner (a first compile in about half the
// time) and changes nothing that the lessons show.
export const layerOptions = [...common, "-O1"];
// A lesson's code checks its pointers for null before it uses them, its
// pointers moved by an offset off null (p[5], p + 5 for a null p: the
// lowest addresses, which a terminal's program may not touch), and its
// divisors for zero, as a terminal's program is stopped by a signal there:
// the checks call the layer's handlers (console/backends/web/faults.cpp),
// which say where, and stop the program. The move of a pointer is checked
// to recover: its handler stops only a move off null, and lets any other
// run on as at a terminal. They cost a lesson no compile time; a first run
// of a loop of pointer reads and writes (a bubble sort through pointers)
// takes about twice as long as without them.
export const lessonChecks = ["-fsanitize=null,integer-divide-by-zero,pointer-overflow",
  "-fno-sanitize-recover=all", "-fsanitize-recover=pointer-overflow"];
export const lessonOptions = [...common, "-O0", ...lessonChecks];
// A lesson's sources are compiled beside their headers, with the layer's
// public headers (console.h, ...) in this folder.
export const lessonIncludes = ["-I", "include"];

// The stack of the lessons' recursive functions is as deep as on a desktop.
// The linker puts it first in memory, so the lowest addresses are its
// bottom, which nothing reaches until the stack runs out: a write through
// a null pointer shows there (web/runtime/faults.mjs), and so does the
// stack pointer, exported, when the stack ran out.
// The C library's call of main goes through the layer's start
// (console/backends/web/start.cpp), which ends an uncaught exception.
export const linkOptions = [exceptions, "-Wl,-z,stack-size=1048576", "-Wl,--stack-first",
  "-Wl,--export=__stack_pointer", "-Wl,--wrap=__main_void"];

// The library of the console layer, as the page links it, and the one the
// scripted twins link (the same with the scripted backend).
export const consoleLibrary = "libconsole.a";
export const scriptLibrary = "libconsole_script.a";

// The file a program is linked into, by its name: the link writes that
// name into the program (its name section), so the page's link of an
// unchanged lesson names it as the site build's does, and gives the same
// bytes.
export const programFile = (name) => name + ".wasm";

// The arguments of clang++ that link `objects` with the console `library`
// into `output`: the whole library, so that the layer's streams and its
// start before main are there whatever the program calls; and the
// unwinder, which the C++ runtime's exceptions need and the compiler does
// not link of itself.
export const linkArguments = (objects, library, output) =>
  [...linkOptions, ...objects, "-Wl,--whole-archive", library, "-Wl,--no-whole-archive", "-lunwind", "-o", output];

// The precompiled header of what the lessons include, in the compiler's
// virtual files: the header it is made of (read again by each compile that
// uses it) and the precompiled one, made with lessonOptions.
export const prefix = { folder: "pch", header: "lessons.h", built: "lessons.pch" };
// What a compile adds to read it.
export const prefixOptions = ["-include-pch", prefix.folder + "/" + prefix.built];
