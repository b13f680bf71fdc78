# cmake -DVERSION=<x.y> -DSOURCE_DIR=<repository> -DHEADER=<file.h> -DTEXT=<file>
#       -P BuildVersion.cmake
# The build's own version: the project version and, in a git checkout, the
# number of commits up to the one built (itself included) and that commit
# ("0.1+r1556.g3ab4ad4"). It is also the Debian package's version, so it must
# grow from a commit to any later one: the count does, a hash alone sorts at
# random. The "r" sorts after the "g" that began the older hash-only versions
# ("0.1+g63fc464"), so packages built before the count came in upgrade to any
# built after.
#
# Where the count is unknown the version says less: a shallow clone gives the
# project version and the commit ("0.1+g3ab4ad4", below every counted build of
# that project version), a source without its history (a tarball, or sources
# lying in some other repository) the project version alone ("0.1").
#
# Run on every build, so a new commit shows without configuring again; each
# file is rewritten only when its text changes, so nothing is rebuilt for an
# unchanged version.
set(version "${VERSION}")

function(git_output variable)
  execute_process(COMMAND ${GIT_PROGRAM} -C "${SOURCE_DIR}" ${ARGN}
                  OUTPUT_VARIABLE output ERROR_QUIET RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed)
    set(output "")
  endif()
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()

find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  # Only the source's own repository counts: a tarball unpacked inside another
  # one would otherwise take that one's commits.
  git_output(top rev-parse --show-toplevel)
  if(top)
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
  endif()
  if(top AND top STREQUAL source)
    git_output(commit rev-parse --short HEAD)
    git_output(shallow rev-parse --is-shallow-repository)
    git_output(count rev-list --count HEAD)
    if(commit MATCHES "^[0-9a-f]+$")
      if(shallow STREQUAL "false" AND count MATCHES "^[0-9]+$")
        string(APPEND version "+r${count}.g${commit}")
      else()
        string(APPEND version "+g${commit}")
      endif()
    endif()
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

write_if_changed("${HEADER}" "#pragma once\n\n// Written by the build: the project version, the commit count and the commit built.\n#define ORVOLITE3_BUILD_VERSION \"${version}\"\n")
write_if_changed("${TEXT}" "${version}\n")
