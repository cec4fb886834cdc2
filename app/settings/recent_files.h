// The list of the last textures the window opened, newest first, kept in the settings key beside
// the container paths as the values RECENT1 to RECENT8.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t kMaxRecentFiles = 8;

// The stored list; empty when the key or its values are missing or the store cannot be read.
std::vector<std::string> LoadRecentFiles();

// Stores the list (at most kMaxRecentFiles names) when the settings key exists. A missing key is
// left missing, so that the Options dialog still comes at the next start: the list then lasts for
// this run only. Raises "Failed to set data for 'RECENTn'" when the store refuses a value.
void StoreRecentFiles(const std::vector<std::string>& names);

// The list with `name` first, an equal name further down dropped, and cut to kMaxRecentFiles.
std::vector<std::string> WithRecentFile(std::vector<std::string> names, const std::string& name);

// The list without `name`.
std::vector<std::string> WithoutRecentFile(std::vector<std::string> names, const std::string& name);
