# Compiles the PNG artwork into the program as TELVBIN::temp_binary_data_N with
# TELVBIN::temp_binary_data_NSize, numbered as the code expects them.
set(OSTREL_ARTWORK
  1  panel_off_1x.png
  2  panel_on_1x.png
  5  panel_off_2x.png
  6  panel_on_2x.png
  11 loopback_off_1x.png
  15 loopback_off_2x.png
  16 loopback_on_2x.png
  17 knob_1x.png
  18 knob_linked_1x.png
  19 knob_2x.png
  20 knob_linked_2x.png
  22 close_button_highlighted.png
  23 about.png
  24 close_button.png
  25 about_2x.png
  26 close_button_highlighted_2x.png
  27 close_button_2x.png)

set(OSTREL_ARTWORK_INCLUDE_DIR ${CMAKE_BINARY_DIR}/artwork)
set(OSTREL_ARTWORK_SOURCES ${OSTREL_ARTWORK_INCLUDE_DIR}/TelvBinaryData.cpp)
set(_artwork_files)
set(_i 0)
list(LENGTH OSTREL_ARTWORK _n)
while(_i LESS _n)
  math(EXPR _j "${_i} + 1")
  list(GET OSTREL_ARTWORK ${_j} _file)
  list(APPEND _artwork_files ${CMAKE_SOURCE_DIR}/resources/png/${_file})
  math(EXPR _i "${_i} + 2")
endwhile()

add_custom_command(
  OUTPUT ${OSTREL_ARTWORK_INCLUDE_DIR}/TelvBinaryData.cpp ${OSTREL_ARTWORK_INCLUDE_DIR}/TelvBinaryData.h
  COMMAND ${CMAKE_COMMAND} "-DARTWORK=${OSTREL_ARTWORK}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR}/resources/png
          -DOUTPUT_DIR=${OSTREL_ARTWORK_INCLUDE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/WriteBinaryData.cmake
  DEPENDS ${_artwork_files} ${CMAKE_SOURCE_DIR}/cmake/WriteBinaryData.cmake
  COMMENT "Embedding the artwork"
  VERBATIM)
