// The texture browser over a large container: 10,000 textures of 256 × 256 pixels with 4 mip
// levels, every other one 16-bit (1.3 GB), written for the run into a temporary folder and removed
// after.
//
//   BM_BrowserFirstScreen: from File > Browse Textures (the browser made, the container's directory
//     read, the list filled) to the first screen of thumbnails painted.
//   BM_BrowserEveryThumbnail: from there on, scrolling a screen at a time to the end, each screen
//     waited for until its thumbnails are painted: every thumbnail decoded once.
//   peak_rss_MB: the process's peak resident memory after both (the container's bytes stay in the
//     page cache, which is not the process's).
//
//   QT_QPA_PLATFORM=offscreen build/bench/window/texture_browser_bench --benchmark_repetitions=5
// The container is read from the page cache after the first run; the first read from a cold disk
// is not what is measured.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/window/main_window.h"
#include "app/window/texture_browser.h"
#include "platform/byte_order.h"
#include "testing/fixtures.h"
#include "testing/temp_settings_store.h"

namespace {

constexpr int kTextures = 10000;

// One texture of the container: 256 × 256, 4 levels, 8-bit for even numbers, 16-bit for odd.
fixture::Bytes Texture(int number) {
  fixture::MatParts parts;
  parts.bits = number % 2 ? 16 : 8;
  if (parts.bits == 16) parts.masks = fixture::kMasks565;
  parts.textures = {fixture::PatternTexture(number, 256, 256, 4, parts.bits)};
  return fixture::Material(parts);
}

// Writes the container a texture at a time, so that making it takes no more memory than one.
void WriteContainer(const std::string& path) {
  const std::size_t size8 = Texture(0).size();
  const std::size_t size16 = Texture(1).size();
  std::ofstream out(path, std::ios::binary);
  std::vector<std::uint8_t> header(16 + 136 * static_cast<std::size_t>(kTextures), 0);
  const char magic[] = {'G', 'O', 'B', ' '};
  std::copy(magic, magic + 4, header.begin());
  PutLE32(header.data() + 4, 0x14);
  PutLE32(header.data() + 8, 0x0C);
  PutLE32(header.data() + 12, kTextures);
  std::size_t offset = header.size();
  for (int i = 0; i < kTextures; ++i) {
    std::uint8_t* entry = header.data() + 16 + 136 * static_cast<std::size_t>(i);
    const std::size_t size = i % 2 ? size16 : size8;
    PutLE32(entry, static_cast<std::uint32_t>(offset));
    PutLE32(entry + 4, static_cast<std::uint32_t>(size));
    char name[32];
    std::snprintf(name, sizeof name, "%s\\tex%05d.mat", i % 5 == 4 ? "3do\\mat" : "mat", i);
    std::copy(name, name + std::strlen(name), entry + 8);
    offset += size;
  }
  out.write(reinterpret_cast<const char*>(header.data()),
            static_cast<std::streamsize>(header.size()));
  for (int i = 0; i < kTextures; ++i) {
    const fixture::Bytes texture = Texture(i);
    out.write(reinterpret_cast<const char*>(texture.data()),
              static_cast<std::streamsize>(texture.size()));
  }
}

const std::string& Container() {
  static fixture::TempDir dir;
  static const std::string path = [] {
    const std::string gob = dir / "textures-10000.gob";
    WriteContainer(gob);
    return gob;
  }();
  return path;
}

// Runs the event loop until the browser's screen is complete, then paints it.
void WaitForScreen(TTextureBrowser& browser) {
  QElapsedTimer waited;
  waited.start();
  while (!browser.ScreenShown()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (waited.elapsed() > 60000) {
      std::fprintf(stderr, "texture_browser_bench: the screen was not shown within a minute\n");
      std::exit(1);
    }
  }
  browser.LVTextures.viewport()->repaint();
}

struct Browsing {
  fixture::TempSettingsStore store;
  TGameFiles files;
  std::unique_ptr<TForm1> form = std::make_unique<TForm1>(files);
};

void BM_BrowserFirstScreen(benchmark::State& state) {
  const std::string& gob = Container();
  for (auto _ : state) {
    Browsing browsing;
    browsing.form->show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    browsing.form->BrowseTextures(gob);
    WaitForScreen(*browsing.form->TextureBrowser1);
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    state.counters["textures"] =
        static_cast<double>(browsing.form->TextureBrowser1->Model()->TextureCount());
  }
}
BENCHMARK(BM_BrowserFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BrowserEveryThumbnail(benchmark::State& state) {
  const std::string& gob = Container();
  for (auto _ : state) {
    Browsing browsing;
    browsing.form->show();
    browsing.form->BrowseTextures(gob);
    TTextureBrowser& browser = *browsing.form->TextureBrowser1;
    WaitForScreen(browser);
    QElapsedTimer timer;
    timer.start();
    QScrollBar& bar = *browser.LVTextures.verticalScrollBar();
    int screens = 1;
    while (bar.value() < bar.maximum()) {
      bar.setValue(bar.value() + bar.pageStep());
      WaitForScreen(browser);
      ++screens;
    }
    state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    state.counters["screens"] = screens;
    state.counters["thumbnails_held"] = static_cast<double>(browser.Model()->ThumbnailsHeld());
    state.counters["cache_MB"] = static_cast<double>(browser.Model()->ThumbnailBytes()) / (1 << 20);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_BrowserEveryThumbnail)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
