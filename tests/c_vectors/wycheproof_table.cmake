# SPDX-License-Identifier: MIT
# wycheproof_table(<target>): gives <target>, a build of the C test of the
# vectors, Project Wycheproof's vectors as a C table written at build time
# (the JSON reader needs the C++ standard library, which the boards lack)
# and turns on their check. Once per directory: the table is written into
# the directory's build tree.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(wycheproof_table target)
  set(json ${PROJECT_SOURCE_DIR}/tests/vectors/wycheproof/x25519_test.json)
  set(script ${PROJECT_SOURCE_DIR}/tests/c_vectors/wycheproof_table.py)
  set(table ${CMAKE_CURRENT_BINARY_DIR}/wycheproof_table.h)
  add_custom_command(OUTPUT ${table}
    COMMAND ${Python3_EXECUTABLE} ${script} ${json} ${table}
    DEPENDS ${json} ${script}
    COMMENT "Writing the Wycheproof vectors as a C table")
  target_sources(${target} PRIVATE ${table})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  target_compile_definitions(${target} PRIVATE TEST_WYCHEPROOF_TABLE)
endfunction()
