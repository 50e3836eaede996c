// The one set of compiler and linker options for the programs compiled
// with the WebAssembly clang: the console layer at site build time and the
// learner's sources in the page use the same, so their objects link.

// Its C++ library is built without exceptions; the copies are Windows-1251
// (cp1251.mjs), which clang takes as they stand.
const common = [
  "-std=c++17", "-fno-exceptions", "-Wall", "-Wextra", "-Wno-invalid-source-encoding",
  "-fdiagnostics-color=never", "-c",
];
// The layer is compiled once, optimised; a learner's sources without
// optimising, which compiles them sooner (a first compile in about half the
// time) and changes nothing that the lessons show.
export const layerOptions = [...common, "-O1"];
export const lessonOptions = [...common, "-O0"];

// The stack of the lessons' recursive functions is as deep as on a desktop.
// The run worker calls the web streams' functions for descriptors 0 and 1.
export const streamFunctions = [
  "con_web_write", "con_web_before_read", "con_web_take", "con_web_room", "con_web_room_size",
  "con_web_arrived",
];
export const linkOptions = ["-fno-exceptions", "-Wl,-z,stack-size=1048576",
  ...streamFunctions.map((f) => "-Wl,--export=" + f)];

// The library of the console layer, as the page links it.
export const consoleLibrary = "libconsole.a";

// The precompiled header of what the lessons include, in the compiler's
// virtual files: the header it is made of (read again by each compile that
// uses it) and the precompiled one, made with lessonOptions.
export const prefix = { folder: "pch", header: "lessons.h", built: "lessons.pch" };
