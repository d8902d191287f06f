# A layer's headers are reached only through an include folder of the layer's own in the build tree,
# <build>/include/<target>, which holds links to the target's source folders (for host/sim the link is
# <build>/include/<target>/host/sim). The folder is the target's usage requirement, so a target sees its
# own headers and those of the targets it links, and an include of any other layer does not compile.
# Includes stay written from src/: "device/HidLink.h", "host/sim/SimulatedPlatform.h".
function(ostrel_layer_headers target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  # Made anew at every configure: a folder that has left the target must not stay reachable through it.
  file(REMOVE_RECURSE ${root})
  foreach(folder ${ARGN})
    set(source ${PROJECT_SOURCE_DIR}/src/${folder})
    if(NOT IS_DIRECTORY ${source})
      message(FATAL_ERROR "${target}: no folder src/${folder}")
    endif()
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${source} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
