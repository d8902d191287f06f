# Builds some of JUCE's modules with a few of their files changed, as the patches in cmake/juce/ describe
# (each is named after the file it changes and gives its reasons at the top). A module's unity source
# includes its parts relative to itself, so it is copied (as it is) beside the patched copies of the
# changed files; every other part is found in Debian's module. The unity source itself may be one of the
# patched parts. Files named after ADDED are parts the module does not have (cmake/juce/<module>/<part>,
# under JUCE's licence like the rest of the copy), copied in beside the others for a patched part to include.
function(patch_juce_module module)
  cmake_parse_arguments(PARSE_ARGV 1 juce "" "" "ADDED")
  set(module_dir "${JUCE_MODULES_DIR}/${module}")
  set(patched_dir "${CMAKE_BINARY_DIR}/juce-patched/${module}")

  foreach(part IN LISTS juce_UNPARSED_ARGUMENTS)
    get_filename_component(name "${part}" NAME_WE)
    set(patch "${CMAKE_SOURCE_DIR}/cmake/juce/${name}.patch")
    set(source "${module_dir}/${part}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}" "${source}")

    file(READ "${source}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    file(WRITE "${patched_dir}/${part}" "${text}")
    execute_process(COMMAND patch --quiet --forward "${patched_dir}/${part}" "${patch}" RESULT_VARIABLE patch_result)
    if(NOT patch_result EQUAL 0)
      message(FATAL_ERROR "cmake/juce/${name}.patch does not apply to ${source}")
    endif()
  endforeach()
  foreach(part IN LISTS juce_ADDED)
    configure_file("${CMAKE_SOURCE_DIR}/cmake/juce/${module}/${part}" "${patched_dir}/${part}" COPYONLY)
  endforeach()
  # Named in the copy: a compiler cache that hashes the unity source and the files it included last time
  # would not see a part newly patched beside it, and would hand back the object built without it.
  if("${module}.cpp" IN_LIST juce_UNPARSED_ARGUMENTS)
    file(READ "${patched_dir}/${module}.cpp" unity)
  else()
    file(READ "${module_dir}/${module}.cpp" unity)
  endif()
  string(REPLACE ";" " " parts "${juce_UNPARSED_ARGUMENTS};${juce_ADDED}")
  file(CONFIGURE OUTPUT "${patched_dir}/${module}.cpp" CONTENT "// Patched parts beside this copy: ${parts}\n${unity}" @ONLY)

  get_target_property(sources ${module} INTERFACE_SOURCES)
  list(TRANSFORM sources REPLACE "^${module_dir}/${module}\\.cpp$" "${patched_dir}/${module}.cpp")
  set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${sources})
  set_source_files_properties("${patched_dir}/${module}.cpp" PROPERTIES INCLUDE_DIRECTORIES "${module_dir}")
endfunction()

patch_juce_module(juce_core time/juce_Time.cpp native/juce_posix_SharedCode.h)
patch_juce_module(juce_graphics native/juce_freetype_Fonts.cpp)
patch_juce_module(juce_events timers/juce_Timer.cpp native/juce_linux_Messaging.cpp messages/juce_MessageManager.cpp)
# The unity source and the ADDED parts: the Linux accessibility backend (AT-SPI over sd-bus) in the place of
# JUCE's empty stub (juce_gui_basics.patch).
patch_juce_module(juce_gui_basics native/juce_linux_Windowing.cpp native/x11/juce_linux_XWindowSystem.cpp
                  windows/juce_TopLevelWindow.cpp components/juce_ModalComponentManager.cpp juce_gui_basics.cpp
                  ADDED native/accessibility/juce_linux_AtspiConstants.h
                        native/accessibility/juce_linux_AtspiElement.h
                        native/accessibility/juce_linux_AtspiConnection.cpp
                        native/accessibility/juce_linux_AtspiInterfaces.cpp
                        native/accessibility/juce_linux_Accessibility.cpp)
