# Builds juce_gui_basics with two of JUCE's Linux windowing files changed as the patches beside them in
# cmake/juce/ describe. The module's unity source includes its parts relative to itself, so it is copied
# (as it is) beside the patched copies of the changed files; every other part is found in Debian's module.
set(juce_gui_basics_dir "${JUCE_MODULES_DIR}/juce_gui_basics")
set(patched_dir "${CMAKE_BINARY_DIR}/juce-patched/juce_gui_basics")

foreach(part native/juce_linux_Windowing.cpp native/x11/juce_linux_XWindowSystem.cpp)
  get_filename_component(name "${part}" NAME_WE)
  set(patch "${CMAKE_SOURCE_DIR}/cmake/juce/${name}.patch")
  set(source "${juce_gui_basics_dir}/${part}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}" "${source}")

  file(READ "${source}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  file(WRITE "${patched_dir}/${part}" "${text}")
  execute_process(COMMAND patch --quiet --forward "${patched_dir}/${part}" "${patch}" RESULT_VARIABLE patch_result)
  if(NOT patch_result EQUAL 0)
    message(FATAL_ERROR "cmake/juce/${name}.patch does not apply to ${source}")
  endif()
endforeach()
configure_file("${juce_gui_basics_dir}/juce_gui_basics.cpp" "${patched_dir}/juce_gui_basics.cpp" COPYONLY)

get_target_property(gui_basics_sources juce_gui_basics INTERFACE_SOURCES)
list(TRANSFORM gui_basics_sources REPLACE "^${juce_gui_basics_dir}/juce_gui_basics\\.cpp$" "${patched_dir}/juce_gui_basics.cpp")
set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES ${gui_basics_sources})
set_source_files_properties("${patched_dir}/juce_gui_basics.cpp" PROPERTIES INCLUDE_DIRECTORIES "${juce_gui_basics_dir}")
