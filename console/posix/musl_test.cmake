# The posix room, and what a terminal program builds on it, compiled
# against another C library than glibc: musl's headers (Debian's musl-dev)
# with clang++ and its libc++ headers (libc++-N-dev). Debian has no libc++
# built for musl, so nothing is linked: the compile shows that no source
# asks for what only glibc declares. The ALSA files are left out (ALSA's
# headers are built for glibc).
#   cmake -DLAYER=console -DCXX=clang++-22 -DMUSL_INCLUDE=/usr/include/x86_64-linux-musl
#         -DOUT=folder -P console/posix/musl_test.cmake
# Says "skipped: ..." and ends where the compiler or the headers are missing.
cmake_minimum_required(VERSION 3.16)

if(NOT CXX OR NOT EXISTS "${MUSL_INCLUDE}/stdio.h")
  message("skipped: no clang++ or no musl headers (Debian: clang-22, musl-tools)")
  return()
endif()
execute_process(COMMAND ${CXX} -print-resource-dir OUTPUT_VARIABLE resource
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
get_filename_component(libcxx "${resource}/../../../include/c++/v1" ABSOLUTE)
if(NOT status EQUAL 0 OR NOT EXISTS "${libcxx}/__config_site")
  message("skipped: no libc++ headers for ${CXX} (Debian: libc++-22-dev)")
  return()
endif()

# libc++'s settings as built for glibc, with its musl switch on.
file(READ "${libcxx}/__config_site" site)
string(REGEX REPLACE "#define _LIBCPP_HAS_MUSL_LIBC 0|/\\* #undef _LIBCPP_HAS_MUSL_LIBC \\*/"
       "#define _LIBCPP_HAS_MUSL_LIBC 1" musl_site "${site}")
if(musl_site STREQUAL site)
  message(FATAL_ERROR "${libcxx}/__config_site has no musl switch to turn on")
endif()
file(REMOVE_RECURSE "${OUT}")
file(WRITE "${OUT}/libcxx/__config_site" "${musl_site}")
set(options -std=c++17 -Wall -Wextra -Werror -fsyntax-only -nostdinc -isystem ${OUT}/libcxx
            -isystem ${libcxx} -isystem ${resource}/include -isystem ${MUSL_INCLUDE}
            -I${LAYER} -I${LAYER}/include)

# These headers are musl's, not glibc's.
file(WRITE "${OUT}/which_libc.cpp" "#include <cstdio>\n#ifdef __GLIBC__\n#error glibc's headers\n#endif\n")
execute_process(COMMAND ${CXX} ${options} ${OUT}/which_libc.cpp RESULT_VARIABLE status
                ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the compile does not see musl's headers alone:\n${said}")
endif()

file(GLOB sources RELATIVE "${LAYER}" "${LAYER}/posix/*.cpp" "${LAYER}/core/*.cpp"
     "${LAYER}/text/*.cpp" "${LAYER}/sound/*.cpp" "${LAYER}/backends/escapes/*.cpp"
     "${LAYER}/backends/terminal/*.cpp" "${LAYER}/backends/script/*.cpp")
list(SORT sources)
set(failed "")
set(compiled 0)
foreach(source IN LISTS sources)
  if(source MATCHES "_test\\.cpp$")
    continue()
  endif()
  file(STRINGS "${LAYER}/${source}" alsa REGEX "#include (<alsa/|\"sound/sound_device.h\")")
  if(alsa)
    continue()
  endif()
  execute_process(COMMAND ${CXX} ${options} ${LAYER}/${source} RESULT_VARIABLE status
                  ERROR_VARIABLE said)
  math(EXPR compiled "${compiled} + 1")
  if(NOT status EQUAL 0)
    string(APPEND failed "${source}:\n${said}\n")
  endif()
endforeach()
if(NOT failed STREQUAL "")
  message(FATAL_ERROR "Against musl, these do not compile:\n${failed}")
endif()
message(STATUS "${compiled} sources of the layer compile against musl's headers")
