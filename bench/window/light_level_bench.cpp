// The Light control dragged over a large texture: one step of the track bar, the preview recoloured
// through the colormap's row of that level (the colormap's file looked at again, not read), and the
// same with the preview drawn.
//
//   QT_QPA_PLATFORM=offscreen build/bench/window/light_level_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <string>

#include "app/window/main_window.h"
#include "app/window/start_up.h"
#include "imaging/colormap.h"
#include "platform/qt/registry_key.h"
#include "platform/qt/scripted_answers.h"
#include "testing/fixtures.h"

namespace {

// Every row darkens: index i drawn as (i × (L + 1) / 64).
fixture::Bytes DarkeningColormap() {
  fixture::Bytes cmp(kColormapLightRowsOffset + kLightLevels * 256, 0);
  std::copy_n("CMP ", 4, cmp.begin());
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) cmp[kColormapPaletteOffset + 3 * i + c] = std::uint8_t(i);
    for (int level = 0; level < kLightLevels; ++level)
      cmp[kColormapLightRowsOffset + 256 * level + i] = std::uint8_t(i * (level + 1) / 64);
  }
  return cmp;
}

// A window showing a texture of `side` × `side` pixels through the colormap.
struct ShownTexture {
  explicit ShownTexture(int side) {
    TRegistryKey::SetStoreFolder(dir.Path());
    script.ChooseFile(dir.Write("dark.cmp", DarkeningColormap()));
    form.Colormap1.trigger();
    script.ChooseFile(dir.Write("wall.mat", fixture::PatternMat(side, side)));
    form.OpenMAT1.trigger();
    form.show();
    QApplication::processEvents();
  }
  ~ShownTexture() { TRegistryKey::SetStoreFolder(""); }

  fixture::TempDir dir;
  TScriptedAnswers script;
  TGameFiles files;
  TForm1 form{files};
};

void LightStep(benchmark::State& state) {
  ShownTexture shown(static_cast<int>(state.range(0)));
  int level = 0;
  for (auto _ : state) {
    shown.form.TrackBar2.setValue(level);
    level = (level + 1) % kLightLevels;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LightStep)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

void LightStepDrawn(benchmark::State& state) {
  ShownTexture shown(static_cast<int>(state.range(0)));
  int level = 0;
  for (auto _ : state) {
    shown.form.TrackBar2.setValue(level);
    benchmark::DoNotOptimize(shown.form.Image1.grab());
    level = (level + 1) % kLightLevels;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LightStepDrawn)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  InitialiseApplication();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
