// Runs the command-line companion in-process and keeps what it printed.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "platform/qt/registry_key.h"
#include "testing/fixtures.h"

// The settings store of the commands under test: an empty folder of its own unless a test points
// the store elsewhere, so that no test reads the settings of the user who runs it.
inline void IsolateSettingsStore() {
  static fixture::TempDir store;
  if (TRegistryKey::StoreFolder().empty()) TRegistryKey::SetStoreFolder(store.Path());
}

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

inline CliResult RunCliWith(std::vector<std::string> args) {
  IsolateSettingsStore();
  args.insert(args.begin(), "tallowmere-cli");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  std::ostringstream out, err;
  const int status = RunCli(static_cast<int>(argv.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}
