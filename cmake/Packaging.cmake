# The udev rule and the AppStream metainfo, written from the interface's identity header when the
# build is configured, so that the ids are spelled in one place; the metainfo's releases are the Debian
# changelog's entries, and the manual page takes the project's version.
include(${CMAKE_CURRENT_LIST_DIR}/ChangelogReleases.cmake)
set(_identity_header ${PROJECT_SOURCE_DIR}/src/identity/OstrelIdentity.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_identity_header})
file(READ ${_identity_header} _identity)

foreach(_name VendorId ProductId)
  if(NOT _identity MATCHES "ostrel${_name} = 0x([0-9A-Fa-f]+);")
    message(FATAL_ERROR "${_identity_header} holds no ostrel${_name} = 0x...;")
  endif()
  set(_hex ${CMAKE_MATCH_1})
  string(TOLOWER ${_hex} OSTREL_${_name}_LOWER)
  string(TOUPPER ${_hex} OSTREL_${_name}_UPPER)
endforeach()

set(OSTREL_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)
configure_file(${PROJECT_SOURCE_DIR}/packaging/70-ostrel.rules.in ${OSTREL_PACKAGING_DIR}/70-ostrel.rules @ONLY)
ostrel_changelog_releases(${PROJECT_SOURCE_DIR}/debian/changelog OSTREL_METAINFO_RELEASES)
configure_file(${PROJECT_SOURCE_DIR}/packaging/com.example.telvaudio.Ostrel.metainfo.xml.in
               ${OSTREL_PACKAGING_DIR}/com.example.telvaudio.Ostrel.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/ostrel.1.in ${OSTREL_PACKAGING_DIR}/ostrel.1 @ONLY)
# The same ids for the Debian package's maintainer scripts, which apply the rule to an interface that is
# already plugged in.
file(CONFIGURE OUTPUT ${OSTREL_PACKAGING_DIR}/usb-id CONTENT "${OSTREL_VendorId_LOWER} ${OSTREL_ProductId_LOWER}\n")
