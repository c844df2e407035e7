# Warnings for the project's own targets: call kestrum_warnings(target).
function(kestrum_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
    -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual -Wnull-dereference)
  if(KESTRUM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC's flow analysis sees the sanitizers' checks and warns of values
  # that are always set (GCC's manual warns of it too).
  if(KESTRUM_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
  endif()
endfunction()

if(KESTRUM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# gtest helper: kestrum_test(NAME SOURCES... LIBS ...). The tests find the
# program folder and the sources through KESTRUM_BIN_DIR and
# KESTRUM_SOURCE_DIR in their environment (set by the shared main() unless
# already set); a test that defines its own main() keeps it. A test named in
# KESTRUM_LOGIC_TESTS (tests/CMakeLists.txt) carries the ctest label "logic"
# and is built by the target logic_tests.
function(kestrum_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} kestrum_test_main GTest::gtest GTest::gmock)
  kestrum_warnings(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(properties "")
  if(name IN_LIST KESTRUM_LOGIC_TESTS)
    set(properties PROPERTIES LABELS logic)
    set_property(GLOBAL APPEND PROPERTY KESTRUM_LOGIC_TARGETS ${name})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    DISCOVERY_TIMEOUT 60
    ${properties})
endfunction()

# UBSan stops at its first report, as ASan does: libFuzzer then keeps the
# input and fails, where a recoverable report would go by unnoticed.
if(KESTRUM_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer target: kestrum_fuzz(NAME SOURCES... LIBS ...)
function(kestrum_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY KESTRUM_FUZZ_TARGETS ${name})
endfunction()
