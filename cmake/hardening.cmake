# The hardening flags Debian's dpkg-buildflags gives with every hardening feature on (stack
# protector, fortified library calls, format checks, read-only relocations, bind-now), added to
# everything built, so the packaged programs are built as Debian builds its own. Off for Debug
# and sanitizer builds: fortified calls need optimisation and get in the sanitizers' way.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(hardening_default OFF)
if(DPKG_BUILDFLAGS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT TOVAKE_SANITIZE)
  set(hardening_default ON)
endif()
option(TOVAKE_HARDENING "Build with the hardening flags of dpkg-buildflags" ${hardening_default})

if(TOVAKE_HARDENING)
  if(NOT DPKG_BUILDFLAGS)
    message(FATAL_ERROR "TOVAKE_HARDENING needs dpkg-buildflags (package dpkg-dev)")
  endif()
  # Only the hardening: the optimisation and debug flags stay the build type's own.
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              "DEB_CXXFLAGS_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    if(kind STREQUAL "LDFLAGS")
      add_link_options(${flags})
    else()
      add_compile_options(${flags})
    endif()
  endforeach()
endif()
