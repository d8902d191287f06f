# Builds juce_gui_basics with JUCE's Linux window peer changed as cmake/juce/juce_linux_Windowing.patch
# describes. The module's unity source includes its parts relative to itself, so it is copied (as it
# is) beside the patched copy of the one changed file; every other part is found in Debian's module.
set(juce_gui_basics_dir "${JUCE_MODULES_DIR}/juce_gui_basics")
set(patched_dir "${CMAKE_BINARY_DIR}/juce-patched/juce_gui_basics")
set(windowing_patch "${CMAKE_SOURCE_DIR}/cmake/juce/juce_linux_Windowing.patch")
set(windowing_source "${juce_gui_basics_dir}/native/juce_linux_Windowing.cpp")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${windowing_patch}" "${windowing_source}")

file(READ "${windowing_source}" windowing)
string(REPLACE "\r\n" "\n" windowing "${windowing}")
file(WRITE "${patched_dir}/native/juce_linux_Windowing.cpp" "${windowing}")
execute_process(COMMAND patch --quiet --forward "${patched_dir}/native/juce_linux_Windowing.cpp" "${windowing_patch}"
                RESULT_VARIABLE patch_result)
if(NOT patch_result EQUAL 0)
  message(FATAL_ERROR "cmake/juce/juce_linux_Windowing.patch does not apply to ${windowing_source}")
endif()
configure_file("${juce_gui_basics_dir}/juce_gui_basics.cpp" "${patched_dir}/juce_gui_basics.cpp" COPYONLY)

get_target_property(gui_basics_sources juce_gui_basics INTERFACE_SOURCES)
list(TRANSFORM gui_basics_sources REPLACE "^${juce_gui_basics_dir}/juce_gui_basics\\.cpp$" "${patched_dir}/juce_gui_basics.cpp")
set_property(TARGET juce_gui_basics PROPERTY INTERFACE_SOURCES ${gui_basics_sources})
set_source_files_properties("${patched_dir}/juce_gui_basics.cpp" PROPERTIES INCLUDE_DIRECTORIES "${juce_gui_basics_dir}")
