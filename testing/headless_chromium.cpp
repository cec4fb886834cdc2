#include "testing/headless_chromium.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "testing/fixtures.h"

namespace fixture {

std::string ChromiumProgram() {
  if (const char* chosen = std::getenv("TALLOWMERE_CHROMIUM"); chosen != nullptr && *chosen) {
    return chosen;
  }
#ifdef _WIN32
  // Debian's path would name a Linux program through Wine's drive Z:, which Windows cannot start.
  return "";
#else
  // The program itself: /usr/bin/chromium is a shell script around it, which a child started from
  // an open file cannot run.
  const char* installed = "/usr/lib/chromium/chromium";
  std::error_code error;
  return std::filesystem::exists(installed, error) ? installed : "";
#endif
}

std::string FileUrl(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : std::filesystem::absolute(path).generic_string()) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || std::string_view("-._~/").find(c) != std::string::npos) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 15];
    }
  }
  return url;
}

ChildResult RenderedDom(const std::string& url) {
  const TempDir profile;
  ChildLimits limits;
  limits.address_space_bytes = 0;  // a browser reserves far more address space than it uses
  limits.timeout = std::chrono::seconds(90);
  return RunChild(
      ChromiumProgram(),
      {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
       "--disable-background-networking", "--disable-component-update", "--disable-sync",
       "--user-data-dir=" + profile.Path(), "--dump-dom", url},
      limits);
}

}  // namespace fixture
