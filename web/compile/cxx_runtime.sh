#!/usr/bin/env bash
# web/compile/cxx_runtime.sh OUT RESOURCES_TAR [DOWNLOADS]
# Builds the C++ runtime of the page's compiler with exceptions: LLVM's
# libc++, libc++abi and libunwind for wasm32-wasip1 with WebAssembly
# exception handling (-fwasm-exceptions, the legacy instructions, which
# every browser engine of the last years runs), from Debian's source
# package of LLVM 22 (the version pinned below), compiled with Debian's
# clang-22 and lld-22 against the C library and the builtins of the page's
# compiler (its resources tar, RESOURCES_TAR). OUT then holds
#   include/c++/v1/                the C++ library's headers, with the
#                                  __config_site of this build;
#   lib/wasm32-wasip1/libc++.a, libc++abi.a, libunwind.a
# which stand in for the compiler's own (cxx_runtime.mjs), built without
# exceptions. OUT is written whole or not at all.
#
# The source package is downloaded into DOWNLOADS (default OUT.source/)
# with apt-get (a deb-src entry for bookworm-security is added when the
# machine has none: root, or sudo); LLVM_SOURCE_PACKAGE names a folder
# that holds it already (its .orig.tar.xz), and then nothing is downloaded.
# CXX_RUNTIME_JOBS: the build's parallel jobs (4).
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 OUT RESOURCES_TAR [DOWNLOADS]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
out=$(realpath -m "$1")
resources=$(realpath "$2")
downloads=$(realpath -m "${3:-$out.source}")

# The source package: Debian's version, and the folder its tarball unpacks to.
package=llvm-toolchain-22
version=1:22.1.8-1~deb12u1
upstream=22.1.8
suite=bookworm-security
orig="${package}_${upstream}.orig.tar.xz"
root="${package}_${upstream}"

"$top/tools/setup.sh" "clang-22:cmd:clang-22" "lld-22:cmd:wasm-ld-22" "xz-utils:cmd:xz"

started=$(date +%s.%N)
lap() { # prints how long the step named $1 took, and starts the next
  local now
  now=$(date +%s.%N)
  awk -v what="$1" -v a="$started" -v b="$now" 'BEGIN { printf "C++ runtime: %s %.1f s\n", what, b - a }'
  started=$now
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo

# Whether apt has a deb-src entry for the suite: a line of a .list file, or
# a stanza of a .sources file whose types and suites name it.
has_sources() {
  grep -Eqs "^[[:space:]]*deb-src[[:space:]].*[[:space:]]$suite([[:space:]]|$)" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list && return 0
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v suite="$suite" 'BEGIN { RS = ""; IGNORECASE = 1; found = 0 }
      /(^|\n)Types:[^\n]*deb-src/ && $0 ~ ("(^|\n)Suites:[^\n]*[ \t]" suite "([ \t]|\n|$)") { found = 1 }
      END { exit !found }' "$f" && return 0
  done
  return 1
}

# A deb-src stanza like the deb one of the suite: its URIs and keyring.
add_sources() {
  local from
  from=$(grep -ls "Suites:.*[[:space:]]$suite\b" /etc/apt/sources.list.d/*.sources | head -1 || true)
  local uris="http://deb.debian.org/debian-security"
  local keyring="/usr/share/keyrings/debian-archive-keyring.gpg"
  if [ -n "$from" ]; then
    uris=$(awk -v suite="$suite" 'BEGIN { RS = "" } $0 ~ ("Suites:[^\n]*" suite) {
      if (match($0, /URIs:[^\n]*/)) { print substr($0, RSTART + 6, RLENGTH - 6); exit } }' "$from")
    keyring=$(awk -v suite="$suite" 'BEGIN { RS = "" } $0 ~ ("Suites:[^\n]*" suite) {
      if (match($0, /Signed-By:[^\n]*/)) { print substr($0, RSTART + 11, RLENGTH - 11); exit } }' "$from")
  fi
  echo "Adding a deb-src entry for $suite ($uris)"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$uris" "$suite" "$keyring" | $sudo tee /etc/apt/sources.list.d/lessons-debian-src.sources >/dev/null
}

# The source tarball: the given folder's, one downloaded before, or downloaded now.
tarball=""
if [ -n "${LLVM_SOURCE_PACKAGE:-}" ] && [ -f "$LLVM_SOURCE_PACKAGE/$orig" ]; then
  tarball="$LLVM_SOURCE_PACKAGE/$orig"
elif [ -f "$downloads/$orig" ]; then
  tarball="$downloads/$orig"
else
  has_sources || add_sources
  $sudo apt-get update -qq
  # Into a folder of this run's own, then renamed (a build beside this one
  # that shares the cache may have finished first).
  part="$downloads.part.$$"
  mkdir -p "$part"
  # apt's download user may not write a root's folder; apt then fetches as root.
  (cd "$part" && { apt-get source -qq --download-only "$package=$version" 2>&1 | grep -v "unsandboxed" || true; })
  [ -f "$part/$orig" ] || { echo "the source package $package=$version did not download" >&2; exit 1; }
  [ -f "$downloads/$orig" ] || { rm -rf "$downloads" && mv "$part" "$downloads"; }
  rm -rf "$part"
  tarball="$downloads/$orig"
  lap "download ($(stat -c %s "$tarball") bytes)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/cxx-runtime.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Only the folders the runtimes' build reads: the three libraries, the
# runtimes' CMake project and the CMake modules of LLVM it includes, and
# LLVM's libc (libc++ takes its shared floating-point parsing from there).
folders=(runtimes cmake libcxx libcxxabi libunwind libc llvm/cmake llvm/utils/llvm-lit)
xz -dc -T0 "$tarball" | tar -x -C "$work" "${folders[@]/#/$root/}"
src="$work/$root"
# The page's compiler's resources: its C library, headers and builtins,
# the sysroot and the resource folder of this build.
mkdir -p "$work/sysroot"
tar -xf "$resources" -C "$work/sysroot"
lap "extract"

# WebAssembly's C++ exceptions throw with the tag __cpp_exception, which
# the unwinder defines (the compiler's builtins leave it out).
unwind="$src/libunwind/src/Unwind-wasm.c"
if ! grep -q "tagtype __cpp_exception" "$unwind"; then
  cat >>"$unwind" <<'EOF'

#if defined(__WASM_EXCEPTIONS__)
// The tag of the C++ exceptions that __builtin_wasm_throw throws.
__asm__(".globl __cpp_exception\n"
        ".tagtype __cpp_exception i32\n"
        "__cpp_exception:\n");
#endif
EOF
fi

# The build's folders are named in the libraries as /llvm, whatever this
# run's temporary folder: the same inputs give the same bytes.
flags="--target=wasm32-wasip1 --sysroot=$work/sysroot -resource-dir=$work/sysroot -fwasm-exceptions -O2"
flags="$flags -ffile-prefix-map=$work=/llvm"
# Configured as the compiler's own library is, but for exceptions: threads
# on (over the C library's pthread functions of one thread), so that
# <thread> has this_thread::sleep_for; libc++'s ABI version 2; not for musl
# (whose build wants copy_file_range, which wasi-libc leaves out).
cmake -S "$src/runtimes" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$work/install" \
  -DCMAKE_SYSTEM_NAME=WASI \
  -DCMAKE_SYSTEM_PROCESSOR=wasm32 \
  -DCMAKE_C_COMPILER=clang-22 -DCMAKE_CXX_COMPILER=clang++-22 \
  -DCMAKE_AR="$(command -v llvm-ar-22 || command -v ar)" \
  -DCMAKE_C_COMPILER_TARGET=wasm32-wasip1 -DCMAKE_CXX_COMPILER_TARGET=wasm32-wasip1 \
  -DCMAKE_ASM_COMPILER_TARGET=wasm32-wasip1 \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_ASM_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fuse-ld=lld -fwasm-exceptions" \
  -DLLVM_ENABLE_RUNTIMES="libcxx;libcxxabi;libunwind" \
  -DLLVM_ENABLE_PER_TARGET_RUNTIME_DIR=OFF \
  -DLLVM_INCLUDE_TESTS=OFF -DLLVM_INCLUDE_DOCS=OFF \
  -DLIBCXX_LIBDIR_SUFFIX=/wasm32-wasip1 -DLIBCXXABI_LIBDIR_SUFFIX=/wasm32-wasip1 \
  -DLIBUNWIND_LIBDIR_SUFFIX=/wasm32-wasip1 \
  -DLIBCXX_ENABLE_SHARED=OFF -DLIBCXXABI_ENABLE_SHARED=OFF -DLIBUNWIND_ENABLE_SHARED=OFF \
  -DLIBCXX_ENABLE_EXCEPTIONS=ON -DLIBCXXABI_ENABLE_EXCEPTIONS=ON \
  -DLIBCXX_ENABLE_THREADS=ON -DLIBCXX_HAS_PTHREAD_API=OFF -DLIBCXX_HAS_EXTERNAL_THREAD_API=OFF \
  -DLIBCXX_HAS_WIN32_THREAD_API=OFF \
  -DLIBCXXABI_ENABLE_THREADS=ON -DLIBCXXABI_HAS_PTHREAD_API=OFF -DLIBCXXABI_HAS_EXTERNAL_THREAD_API=OFF \
  -DLIBCXXABI_HAS_WIN32_THREAD_API=OFF \
  -DLIBUNWIND_ENABLE_THREADS=OFF \
  -DLIBCXX_CXX_ABI=libcxxabi -DLIBCXXABI_USE_LLVM_UNWINDER=ON -DLIBUNWIND_USE_COMPILER_RT=ON \
  -DLIBUNWIND_HIDE_SYMBOLS=ON \
  -DLIBCXX_ABI_VERSION=2 -DLIBCXX_HAS_MUSL_LIBC=OFF \
  -DLIBCXX_ENABLE_FILESYSTEM=ON -DLIBCXX_ENABLE_EXPERIMENTAL_LIBRARY=OFF \
  -DLIBCXX_ENABLE_ABI_LINKER_SCRIPT=OFF \
  -DLIBCXX_INCLUDE_TESTS=OFF -DLIBCXX_INCLUDE_BENCHMARKS=OFF \
  -DLIBCXXABI_INCLUDE_TESTS=OFF -DLIBUNWIND_INCLUDE_TESTS=OFF \
  -DLIBCXXABI_SILENT_TERMINATE=OFF \
  -DUNIX=ON >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
lap "configure"
cmake --build "$work/build" -j "${CXX_RUNTIME_JOBS:-4}" -- --no-print-directory >"$work/build.log" 2>&1 ||
  { tail -60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
lap "build"

# Every member of the libraries is a WebAssembly object (an object of
# another machine would be a warning at every link of a program).
for lib in libc++.a libc++abi.a libunwind.a; do
  archive="$work/install/lib/wasm32-wasip1/$lib"
  for member in $(ar t "$archive"); do
    magic=$( (ar p "$archive" "$member" || true) | od -An -tx1 -N4 | tr -d ' \n')
    [ "$magic" = 0061736d ] || { echo "$lib: $member is not a WebAssembly object" >&2; exit 1; }
  done
done

# What stands in for the compiler's files, and nothing more, in a folder
# of this run's own, then renamed.
part="$work/result"
mkdir -p "$part/include/c++" "$part/lib/wasm32-wasip1"
cp -r "$work/install/include/c++/v1" "$part/include/c++/v1"
for lib in libc++.a libc++abi.a libunwind.a; do
  cp "$work/install/lib/wasm32-wasip1/$lib" "$part/lib/wasm32-wasip1/$lib"
done
mkdir -p "$(dirname "$out")"
rm -rf "$out"
mv "$part" "$out"
