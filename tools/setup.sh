#!/usr/bin/env bash
# Installs what building and testing the suite needs, where it is missing:
# apt-get on Debian or Ubuntu (through sudo when not root); elsewhere it
# says what to install. Quiet when everything is there. Further needs
# (PACKAGE:cmd:COMMAND or PACKAGE:file:PATH) may be given as arguments.
set -euo pipefail

# Debian package, and a file or command that shows it is installed.
needs=(
  "g++:cmd:g++"
  "cmake:cmd:cmake"
  "make:cmd:make"
  "libgtest-dev:file:/usr/include/gtest/gtest.h"
  "libasound2-dev:file:/usr/include/alsa/asoundlib.h"
)
for extra in "$@"; do needs+=("$extra"); done

missing=()
for need in "${needs[@]}"; do
  IFS=: read -r package kind what <<<"$need"
  case "$kind" in
    cmd) command -v "$what" >/dev/null 2>&1 || missing+=("$package") ;;
    file) [ -e "$what" ] || missing+=("$package") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "Missing: ${missing[*]} (Debian package names)." >&2
  echo "This machine has no apt-get: install a C++17 compiler (g++), CMake 3.19 or later," >&2
  echo "make, GoogleTest and the ALSA development files with your package manager, then run again." >&2
  exit 1
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "Missing: ${missing[*]}. Run as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
fi
echo "Installing ${missing[*]} ..."
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" >/dev/null
