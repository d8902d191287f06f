# Builds some of JUCE's modules with a few of their files changed, as the patches in cmake/juce/ describe
# (each is named after the file it changes and gives its reasons at the top). A module's unity source
# includes its parts relative to itself, so it is copied (as it is) beside the patched copies of the
# changed files; every other part is found in Debian's module.
function(patch_juce_module module)
  set(module_dir "${JUCE_MODULES_DIR}/${module}")
  set(patched_dir "${CMAKE_BINARY_DIR}/juce-patched/${module}")

  foreach(part IN LISTS ARGN)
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
  # Named in the copy: a compiler cache that hashes the unity source and the files it included last time
  # would not see a part newly patched beside it, and would hand back the object built without it.
  file(READ "${module_dir}/${module}.cpp" unity)
  string(REPLACE ";" " " parts "${ARGN}")
  file(CONFIGURE OUTPUT "${patched_dir}/${module}.cpp" CONTENT "// Patched parts beside this copy: ${parts}\n${unity}" @ONLY)

  get_target_property(sources ${module} INTERFACE_SOURCES)
  list(TRANSFORM sources REPLACE "^${module_dir}/${module}\\.cpp$" "${patched_dir}/${module}.cpp")
  set_property(TARGET ${module} PROPERTY INTERFACE_SOURCES ${sources})
  set_source_files_properties("${patched_dir}/${module}.cpp" PROPERTIES INCLUDE_DIRECTORIES "${module_dir}")
endfunction()

patch_juce_module(juce_core time/juce_Time.cpp native/juce_posix_SharedCode.h)
patch_juce_module(juce_graphics native/juce_freetype_Fonts.cpp)
patch_juce_module(juce_events timers/juce_Timer.cpp native/juce_linux_Messaging.cpp messages/juce_MessageManager.cpp)
patch_juce_module(juce_gui_basics native/juce_linux_Windowing.cpp native/x11/juce_linux_XWindowSystem.cpp
                  windows/juce_TopLevelWindow.cpp components/juce_ModalComponentManager.cpp)
