# gliv_generate_resource_table(MANIFEST <xml> HEADER <h> SOURCE <cpp> INCLUDE <name> NAMESPACE <ns>)
# Writes the resource table of a manifest at build time with the restable tool
# (tools/restable); a manifest the game would refuse stops the build with the
# line at fault.
function(gliv_generate_resource_table)
  cmake_parse_arguments(ARG "" "MANIFEST;HEADER;SOURCE;INCLUDE;NAMESPACE" "" ${ARGN})
  add_custom_command(
    OUTPUT ${ARG_HEADER} ${ARG_SOURCE}
    COMMAND restable ${ARG_MANIFEST} ${ARG_HEADER} ${ARG_SOURCE} ${ARG_INCLUDE} ${ARG_NAMESPACE}
    DEPENDS restable ${ARG_MANIFEST}
    COMMENT "Writing the resource table of ${ARG_MANIFEST}"
    VERBATIM)
endfunction()
