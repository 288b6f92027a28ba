# SPDX-License-Identifier: MIT
# The tests of a cross build (a toolchain file of cmake/toolchains/). Every
# test program is built by the target's compilers and runs on the target,
# through CMAKE_CROSSCOMPILING_EMULATOR; a test that would run or inspect a
# host program instead is left out, and the configure writes each one left
# out, with the reason, to not_run.txt in the build tree (scripts/targets
# prints it).
set(x25519_not_run "")
macro(cross_not_run what why)
  list(APPEND x25519_not_run "${what}: ${why}")
endmacro()

# Whether valgrind runs the target's programs (x86-64; the i386 ones it
# runs only with the debugging symbols of the i386 dynamic loader installed
# on the host), and whether it has
# makecontext (glibc has it; Windows and WASI do not).
set(x25519_cross_x86 OFF)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(x25519_cross_x86 ON)
endif()
set(x25519_cross_glibc OFF)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(x25519_cross_glibc ON)
endif()

# A microcontroller without an operating system runs its own programs
# (tests/boards/) and the library scan.
if(X25519_BARE_METAL)
  add_subdirectory(tests/boards)
  add_subdirectory(tests/scan)
  cross_not_run("self-tests, exact limbs, GMP model, C++ example, Wycheproof reader"
                "no cmocka, GMP or C++ standard library for the board, and no 128-bit integer")
  cross_not_run("key pair, C example" "no random source on the board")
  cross_not_run("constant-time check" "valgrind runs x86-64 and i686 programs only")
  cross_not_run("table generator, million-fold iteration" "a host's work (the board runs 1000 iterations)")
  list(JOIN x25519_not_run "\n" x25519_not_run_text)
  file(WRITE ${CMAKE_BINARY_DIR}/not_run.txt "${x25519_not_run_text}\n")
  return()
endif()

if(NOT TARGET test_curve25519_basic)
  cross_not_run("self-test, edge tests" "no cmocka for the target")
endif()

add_subdirectory(examples)
# Without a C++ standard library (clang-cl's MSVC ABI here, whose library
# Debian does not have) the C test of the vectors stands in for the
# self-tests' vectors.
if(X25519_NO_CXX_LIBRARY)
  add_subdirectory(tests/c_vectors)
  cross_not_run("C++ example, exact limbs, portable accumulator against __int128"
                "no C++ standard library for the target")
endif()
# The exact-limb test's frozen reference form and the portable
# accumulator's test both compute with the compiler's 128-bit integer.
include(CheckTypeSize)
check_type_size(__int128 X25519_SIZEOF_INT128 LANGUAGE CXX)
if(X25519_NO_CXX_LIBRARY)
elseif(X25519_SIZEOF_INT128 EQUAL 16)
  add_subdirectory(tests/exact)
  # Under Clang the directory also builds the Wycheproof reader's test.
  if(X25519_NO_EXCEPTIONS)
    cross_not_run("portable accumulator against __int128"
                  "its directory builds the Wycheproof test, which needs C++ exceptions")
  else()
    add_subdirectory(tests/wide)
  endif()
else()
  cross_not_run("exact limbs, portable accumulator against __int128"
                "the target's compiler has no 128-bit integer, which their reference forms use")
endif()

# The per-level builds of the residue check, and on x86 of the constant-time
# check, by the target's GCC and Clang (cmake/compiler_builds.cmake).
option(X25519_CONSTTIME "Build and register the constant-time check" ON)

find_package(nlohmann_json 3 CONFIG QUIET)
if(X25519_NO_CXX_LIBRARY)
  cross_not_run("Wycheproof, million-fold iteration" "the JSON reader needs the C++ standard library")
elseif(X25519_NO_EXCEPTIONS)
  cross_not_run("Wycheproof, million-fold iteration" "the JSON reader needs C++ exceptions")
elseif(nlohmann_json_FOUND)
  # The million-fold iteration takes hours under an emulator.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(X25519_SLOW_TESTS OFF)
    cross_not_run("million-fold iteration" "run only natively (x86-64 and i686)")
  elseif(DEFINED X25519_SLOW_TESTS AND NOT X25519_SLOW_TESTS)
    cross_not_run("million-fold iteration" "X25519_SLOW_TESTS is off")
  endif()
  add_subdirectory(tests/vectors)
else()
  cross_not_run("Wycheproof, million-fold iteration" "no nlohmann-json for the target")
endif()

find_path(GMP_INCLUDE_DIR gmp.h)
find_library(GMP_LIBRARY gmp)
if(NOT X25519_SIZEOF_INT128 EQUAL 16)
  cross_not_run("GMP model" "its range checks compute with the compiler's 128-bit integer, which the target lacks")
elseif(GMP_INCLUDE_DIR AND GMP_LIBRARY)
  add_subdirectory(tests/model)
else()
  cross_not_run("GMP model" "no GMP for the target")
endif()

if(x25519_cross_glibc)
  add_subdirectory(tests/residue)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  cross_not_run("residue check" "no makecontext on Windows")
else()
  cross_not_run("residue check" "no makecontext in the target's C library")
endif()

if(x25519_cross_x86)
  add_subdirectory(tests/consttime)
else()
  if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    cross_not_run("constant-time check" "valgrind runs Linux programs only")
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$")
    cross_not_run("constant-time check"
                  "valgrind needs an unstripped i386 dynamic loader, which a root does not give it")
  else()
    cross_not_run("constant-time check" "valgrind runs x86-64 and i686 programs only")
  endif()
endif()

add_subdirectory(tools/base_table)
add_subdirectory(tests/scan)

cross_not_run("fuzzing" "libFuzzer is the host's")
cross_not_run("bounds proof" "a property of the source, proved by the host build")
cross_not_run("tool, installed package, Debian packages, scripts"
              "their tests drive host programs (bash, ldd, dpkg, openssl, wg)")

list(JOIN x25519_not_run "\n" x25519_not_run_text)
file(WRITE ${CMAKE_BINARY_DIR}/not_run.txt "${x25519_not_run_text}\n")
