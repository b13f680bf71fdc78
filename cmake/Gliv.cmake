# Shared build settings and the helpers every folder uses.

add_library(gliv_warnings INTERFACE)
target_compile_options(gliv_warnings INTERFACE -Wall -Wextra)

add_library(gliv_sanitize INTERFACE)
if(GLIV_SANITIZE)
  target_compile_options(gliv_sanitize INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(gliv_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(GLIV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "GLIV_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang (or use the 'fuzz' preset)")
  endif()
  # Every library is instrumented for coverage; only the fuzz targets link the driver.
  target_compile_options(gliv_sanitize INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(gliv_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# gliv_add_library(<folder-name> [DEPS targets...] [SYSTEM libs...])
# Builds every .cpp of the calling folder (not its subfolders) into the library
# gliv_<name>, with the repository root as the include root.
function(gliv_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PUBLIC_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(gliv_${name} STATIC ${sources} ${headers})
  target_include_directories(gliv_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(gliv_${name} PUBLIC ${ARG_DEPS} ${ARG_PUBLIC_LIBS} gliv_sanitize PRIVATE gliv_warnings)
  set_property(GLOBAL APPEND PROPERTY GLIV_LIBRARIES gliv_${name})
endfunction()

# gliv_add_tool_library(<name> sources...): a library of tools/ (data writers and
# generators) that tests may link, as gliv_tools_<name>.
function(gliv_add_tool_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(gliv_tools_${name} STATIC ${ARG_SOURCES})
  target_include_directories(gliv_tools_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(gliv_tools_${name} PUBLIC ${ARG_DEPS} gliv_sanitize PRIVATE gliv_warnings)
  set_property(GLOBAL APPEND PROPERTY GLIV_TOOL_LIBRARIES gliv_tools_${name})
endfunction()

# gliv_add_generator(<program> <library> SOURCES sources...): a program of
# tools/ that writes the game's data at build time from the tool library
# <library>. The sanitizer build keeps that library instrumented for the tests
# that link it, and compiles the program a copy of the library's sources of its
# own, uninstrumented and optimised: the font generator ran three
# times slower sanitized at -O1 than the copy costs to compile. Call it after
# the library's last target_sources.
function(gliv_add_generator program library)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  if(NOT GLIV_SANITIZE)
    add_executable(${program} ${ARG_SOURCES})
    target_link_libraries(${program} PRIVATE ${library} gliv_warnings)
    return()
  endif()
  get_target_property(sources ${library} SOURCES)
  get_target_property(definitions ${library} COMPILE_DEFINITIONS)
  get_target_property(libraries ${library} LINK_LIBRARIES)
  list(REMOVE_ITEM libraries gliv_sanitize)
  add_executable(${program} ${ARG_SOURCES} ${sources})
  target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR})
  if(definitions)
    target_compile_definitions(${program} PRIVATE ${definitions})
  endif()
  target_link_libraries(${program} PRIVATE ${libraries} gliv_warnings)
  target_compile_options(${program} PRIVATE -O2)
endfunction()
