# SPDX-License-Identifier: MIT
# 64-bit Windows in the MSVC ABI, by Debian's clang-cl and lld-link, run by
# wine. Debian has no MSVC C runtime or C++ standard library: the programs
# compile against wine's headers of the Universal C runtime and of the
# Windows API and link wine's import libraries of ucrtbase.dll, kernel32.dll
# and bcrypt.dll, so only C programs (and C++ without its standard library)
# build here. The library is compiled on its portable 128-bit path, as MSVC
# itself, which has no 128-bit integer, would compile it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER clang-cl-14)
set(CMAKE_CXX_COMPILER clang-cl-14)
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_LINKER lld-link-14)
set(CMAKE_AR llvm-lib-14)
set(CMAKE_MT llvm-mt-14)
set(CMAKE_RC_COMPILER llvm-rc-14)
set(CMAKE_OBJDUMP llvm-objdump-14)
set(CMAKE_NM llvm-nm-14)
set(X25519_NO_CXX_LIBRARY ON)
set(X25519_PORTABLE_WIDE ON)

set(wine_headers /usr/include/wine/wine)
set(wine_libraries /usr/lib/x86_64-linux-gnu/wine/x86_64-windows)
# /GS- and /Zl: the stack-cookie routines and the default library names
# (libcmt, oldnames) belong to MSVC's runtime, which is not here. Wine's
# winnt.h defines _InterlockedCompareExchange128 as a function where it
# sees Clang, which clang-cl rejects as a redefinition of its builtin: the
# name is moved aside (the library never calls it).
set(msvc_flags "/GS- /Zl /imsvc ${wine_headers}/msvcrt /imsvc ${wine_headers}/windows -D_InterlockedCompareExchange128=wine_InterlockedCompareExchange128")
set(CMAKE_C_FLAGS_INIT "${msvc_flags}")
set(CMAKE_CXX_FLAGS_INIT "${msvc_flags} /EHs-c-")
set(X25519_NO_EXCEPTIONS ON)

# lld-link finds a library named NAME as NAME.lib: the build's own directory
# of links gives wine's libNAME.a those names.
set(msvc_libraries ${CMAKE_BINARY_DIR}/msvc_libraries)
file(MAKE_DIRECTORY ${msvc_libraries})
foreach(name ucrtbase kernel32 bcrypt)
  file(CREATE_LINK ${wine_libraries}/lib${name}.a ${msvc_libraries}/${name}.lib SYMBOLIC)
endforeach()
set(CMAKE_C_STANDARD_LIBRARIES "ucrtbase.lib kernel32.lib")
set(CMAKE_CXX_STANDARD_LIBRARIES "ucrtbase.lib kernel32.lib")
# No C runtime start-up code either: a program starts at its main, which
# every program built here declares without arguments, and its return
# value is the process's exit code. The DLL has no entry point; the C
# runtime's DLL initialises itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "/libpath:${msvc_libraries} /entry:main")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "/libpath:${msvc_libraries} /noentry")
# Configure checks compile without linking, so that none depends on the
# start-up code that is missing.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

include(${CMAKE_CURRENT_LIST_DIR}/headers.cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A wine prefix of the build's own, as for mingw64.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all wine)
