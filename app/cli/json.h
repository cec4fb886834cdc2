// Just enough JSON writing for the command-line companion's machine-readable output.
#pragma once

#include <string>
#include <string_view>

// A JSON string literal, quotes included. Bytes that are not valid UTF-8 are written as the
// Latin-1 characters of the same value, so the output is always valid JSON.
std::string JsonString(std::string_view text);
