# cmake -DVERSION=<x.y> -DSOURCE_DIR=<repository> -DHEADER=<file.h> -DTEXT=<file>
#       -P BuildVersion.cmake
# The build's own version: the project version and, in a git checkout, the
# commit it was built from ("0.1+g63fc464"). Run on every build, so a new
# commit shows without configuring again; each file is rewritten only when
# its text changes, so nothing is rebuilt for an unchanged version.
set(version "${VERSION}")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} -C "${SOURCE_DIR}" rev-parse --short HEAD
                  OUTPUT_VARIABLE commit ERROR_QUIET RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT failed AND commit MATCHES "^[0-9a-f]+$")
    string(APPEND version "+g${commit}")
  endif()
endif()

function(write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

write_if_changed("${HEADER}" "#pragma once\n\n// Written by the build: the project version and the commit built.\n#define ORVOLITE3_BUILD_VERSION \"${version}\"\n")
write_if_changed("${TEXT}" "${version}\n")
