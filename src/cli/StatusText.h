#pragma once

#include <string>

#include "bus/ControlValues.h"

/** What --status and --watch print. */
namespace statusText
{
/** One "name: value" line for each thing the panel shows. */
std::string plain (const ControlValues&);
/** One JSON object on one line, no line feed. */
std::string json (const ControlValues&);
} // namespace statusText
