# The one way a test suite is added (tests/CMakeLists.txt includes this module).
#
#   tovake_add_test_suite(NAME
#     SOURCES file...            the suite's test files and helpers
#     [LIBRARIES library...]     what the tests include and call
#     [DEPENDS program...]       built programs the tests run: each is built before the suite,
#                                and its path is the compile definition PROGRAM_PATH (the name in
#                                upper case, '-' as '_': keyplay-bare gives KEYPLAY_BARE_PATH)
#     [DEFINITIONS name=value...] further compile definitions
#     [LABELS label...]
#     [DISCOVERY_TIMEOUT seconds]
#     [RUN_SERIAL])                each test alone, for tests that time what they hear or see
#
# Builds the GoogleTest executable NAME, linked with the shared test support and GoogleTest's
# main, and registers each of its tests with CTest under its GoogleTest name (a parameterised
# test ends with its generated name or its index). A suite whose folder lies under tests/e2e/
# runs built programs end to end: its tests carry the label e2e, which a unit-test build leaves
# out (ctest -LE e2e, the clang preset).
#
#   tovake_add_script_test(NAME COMMAND command... [TIMEOUT seconds] [SKIP_RETURN_CODE code]
#                          [RUN_SERIAL] [LABELS label...])
#
# A test run by a script rather than GoogleTest, labelled by its folder in the same way.

set(tovake_e2e_tests_dir ${PROJECT_SOURCE_DIR}/tests/e2e)

# The labels of a test added in the current folder: LABELS, plus e2e under tests/e2e/.
function(tovake_test_labels out_var)
  set(labels ${ARGN})
  cmake_path(IS_PREFIX tovake_e2e_tests_dir ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE under_e2e)
  if(under_e2e)
    list(APPEND labels e2e)
  endif()
  list(REMOVE_DUPLICATES labels)
  set(${out_var} ${labels} PARENT_SCOPE)
endfunction()

function(tovake_add_test_suite name)
  cmake_parse_arguments(PARSE_ARGV 1 suite "RUN_SERIAL" "DISCOVERY_TIMEOUT"
                        "SOURCES;LIBRARIES;DEPENDS;DEFINITIONS;LABELS")
  if(suite_UNPARSED_ARGUMENTS OR NOT suite_SOURCES)
    message(FATAL_ERROR "tovake_add_test_suite(${name}): SOURCES needed; not understood: "
                        "${suite_UNPARSED_ARGUMENTS}")
  endif()

  add_executable(${name} ${suite_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${suite_LIBRARIES} test_support GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ${suite_DEFINITIONS})

  foreach(program IN LISTS suite_DEPENDS)
    if(NOT TARGET ${program})
      message(FATAL_ERROR "tovake_add_test_suite(${name}): no program target ${program}")
    endif()
    # A program made by a custom step (keyplay: the bare player with its recording appended)
    # lies in the programs' folder under its target's name.
    get_target_property(type ${program} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(program_file $<TARGET_FILE:${program}>)
    else()
      set(program_file ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program})
    endif()
    string(TOUPPER ${program} definition)
    string(REPLACE "-" "_" definition ${definition})
    target_compile_definitions(${name} PRIVATE ${definition}_PATH="${program_file}")
    add_dependencies(${name} ${program})
  endforeach()

  tovake_test_labels(labels ${suite_LABELS})
  # A parameterised test is named by its suite's name generator, or by its index: never by
  # its printed parameter, which for a structure is a dump of its bytes.
  set(discovery NO_PRETTY_VALUES)
  if(suite_DISCOVERY_TIMEOUT)
    list(APPEND discovery DISCOVERY_TIMEOUT ${suite_DISCOVERY_TIMEOUT})
  endif()
  set(properties)
  if(labels)
    list(APPEND properties LABELS "${labels}")
  endif()
  if(suite_RUN_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(properties)
    gtest_discover_tests(${name} ${discovery} PROPERTIES ${properties})
  else()
    gtest_discover_tests(${name} ${discovery})
  endif()
endfunction()

function(tovake_add_script_test name)
  cmake_parse_arguments(PARSE_ARGV 1 script "RUN_SERIAL" "TIMEOUT;SKIP_RETURN_CODE"
                        "COMMAND;LABELS")
  if(script_UNPARSED_ARGUMENTS OR NOT script_COMMAND)
    message(FATAL_ERROR "tovake_add_script_test(${name}): COMMAND needed; not understood: "
                        "${script_UNPARSED_ARGUMENTS}")
  endif()
  add_test(NAME ${name} COMMAND ${script_COMMAND})
  tovake_test_labels(labels ${script_LABELS})
  if(labels)
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  endif()
  foreach(property TIMEOUT SKIP_RETURN_CODE)
    if(DEFINED script_${property})
      set_tests_properties(${name} PROPERTIES ${property} ${script_${property}})
    endif()
  endforeach()
  if(script_RUN_SERIAL)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
endfunction()
