# Script mode: fails unless the newest entry of the Debian changelog (CHANGELOG) is for the project's
# version (VERSION), which the changelog must spell out for the package tools.
file(STRINGS ${CHANGELOG} entry LIMIT_COUNT 1)
if(NOT entry MATCHES "^ostrel \\(([^)]+)\\) ")
  message(FATAL_ERROR "${CHANGELOG} does not start with an entry \"ostrel (VERSION) ...\": ${entry}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "${CHANGELOG} is for version ${CMAKE_MATCH_1}, the project is ${VERSION}")
endif()
message(STATUS "The Debian changelog is for ${VERSION}, the project's version")
