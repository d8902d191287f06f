#pragma once

#include <string>

/** The tests' own sources, for the scripts they share with the end-to-end tests. */
std::string testSourceDirectory();

/** The udev rule and metainfo the build wrote, which the packaging tests read. */
std::string packagingDirectory();
