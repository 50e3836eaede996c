// The web backend built for wasm32-wasi, for the programs a learner changes
// and compiles in the lesson page, so that they and the prebuilt programs
// share one backend (backends/web/). Its page functions, declared there
// with EM_JS and EM_ASYNC_JS, become imports of the module "con" (their
// JavaScript bodies are not used), given by the page's run worker
// (web/compile/run_worker.mjs), where the EM_ASYNC_JS ones suspend the
// program until their promise ends. What streams.js does for emscripten's
// descriptors 0 and 1 the worker does for WASI's, through the functions
// marked EMSCRIPTEN_KEEPALIVE, which the link exports
// (web/compile/toolchain.mjs).
#pragma once

#define EM_JS(result, name, params, ...) \
  extern "C" __attribute__((import_module("con"), import_name(#name))) result name params;
#define EM_ASYNC_JS(result, name, params, ...) EM_JS(result, name, params, __VA_ARGS__)
#define EMSCRIPTEN_KEEPALIVE __attribute__((used))
