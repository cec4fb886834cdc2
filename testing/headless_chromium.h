// A real browser for the tests of the pages the project writes: Debian's Chromium, headless, with
// a profile of its own for each run and nothing that reaches the network. Tests that need it are
// skipped, saying so, where it is not installed.
#pragma once

#include <string>

#include "testing/child_process.h"

namespace fixture {

inline constexpr const char* kWhyNoChromium =
    "Chromium is not installed (./scripts/setup.sh browser installs it)";

// The Chromium program ($TALLOWMERE_CHROMIUM when set, else Debian's; on Windows only the
// variable), or empty when there is none.
std::string ChromiumProgram();

// The file URL of a local path: file:// and the path with every byte but letters, digits and
// "-._~/" percent-encoded.
std::string FileUrl(const std::string& path);

// The page at `url` as Chromium holds it once the page's scripts ran: its DOM written out as HTML
// on standard output.
ChildResult RenderedDom(const std::string& url);

}  // namespace fixture
