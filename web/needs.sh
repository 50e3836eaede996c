# shellcheck shell=bash
# What the web stage installs, as tools/setup.sh's arguments: Node and npm
# for the site build (web/build.sh), with clang-22, lld-22 and xz for its
# C++ runtime with exceptions (web/compile/cxx_runtime.sh); the three
# browsers and a display for the page checks (web/test.sh). The test
# command (test) installs them all with the rest at its start.
# shellcheck disable=SC2034
web_build_needs=("nodejs:cmd:node" "npm:cmd:npm" "clang-22:cmd:clang-22" "lld-22:cmd:wasm-ld-22" "xz-utils:cmd:xz")
# shellcheck disable=SC2034
web_check_needs=("chromium:cmd:chromium" "firefox-esr:cmd:firefox-esr"
  "webkit2gtk-driver:cmd:WebKitWebDriver" "xvfb:cmd:Xvfb" "xvfb:cmd:xvfb-run")
