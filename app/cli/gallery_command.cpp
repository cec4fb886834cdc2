// gallery: one page showing every texture of a folder or a container. Each texture is saved as
// `convert --format png` saves it (OUTDIR/<its path>.png, the bytes `export` writes), an animated
// one also cel by cel as STEM_K.png; OUTDIR/index.html shows them all, each picture fitted into a
// square of --size pixels by the browser, which loads them as they scroll into view.
#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/colormap_option.h"
#include "app/cli/commands.h"
#include "app/cli/gallery_page.h"
#include "app/cli/job_report.h"
#include "batch/texture_conversion.h"
#include "batch/texture_job.h"
#include "imaging/picture_export.h"
#include "imaging/texture_picture.h"
#include "platform/ascii_case.h"
#include "platform/file_output.h"
#include "platform/native_path.h"
#include "vfs/compound_name.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kPageName = "index.html";

struct GalleryOptions {
  std::string mask = "*";
  int size = 128;
  std::string source;
  std::string out;
};

// The cel pictures' names are reserved as they are written: a cel of mat\a.mat (mat/a_1.png) must
// not overwrite the picture of mat\a_1.mat, which AssignTargets gave it before any job ran.
class TakenPictures {
 public:
  explicit TakenPictures(const std::vector<TTextureJob>& jobs) {
    for (const TTextureJob& job : jobs) {
      if (job.error.empty()) taken_.emplace(Key(job.target), job.name);
    }
  }
  // The name of the texture whose picture `target` is, or empty after reserving it for `name`.
  std::string Take(const fs::path& target, const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto [it, fresh] = taken_.emplace(Key(target), name);
    return fresh ? std::string() : it->second;
  }

 private:
  static std::string Key(const fs::path& target) { return UpperAscii(Utf8(target)); }

  std::mutex mutex_;
  std::map<std::string, std::string> taken_;
};

std::string RelativeUrl(const fs::path& target, const fs::path& out) {
  return Utf8(target.lexically_relative(out).generic_u8string());
}

// One texture: its first picture as `export` writes it, then with more than one cel each cel.
void MakeTile(TTextureJob& job, TGalleryTile& tile, TGameFiles& files, const std::string& container,
              const TPalette& palette, const fs::path& out, TakenPictures& taken) {
  TWholeTexture texture = ReadWholeTexture(OpenJobFile(job, files, container));
  const TMaterial& material = *texture.material.material;
  const TTexturePicture picture = FirstPicture(texture, palette);
  SavePicture(picture, Utf8(job.target));
  tile.picture = RelativeUrl(job.target, out);
  tile.width = picture.size.width;
  tile.height = picture.size.height;
  tile.cel_count = material.CelCount();
  tile.format = FormatText(picture.format);
  tile.transparent = picture.format == TTextureFormat::kIndexedTransparent ||
                     picture.format == TTextureFormat::kArgb1555;
  if (material.CelsInFile() < 2) return;
  for (int cel = 0; cel < material.CelsInFile(); ++cel) {
    const fs::path target = CelTarget(job.target, cel);
    if (const std::string other = taken.Take(target, job.name); !other.empty()) {
      job.cel_errors.push_back("cel " + std::to_string(cel) + ": skipped: " + other +
                               " is converted to the same picture");
      return;
    }
  }
  SaveCels(job, texture.material, palette);
  for (int cel = 0; cel < material.CelsInFile(); ++cel) {
    if (material.CelProblem(cel).empty()) {
      tile.cels.push_back({cel, RelativeUrl(CelTarget(job.target, cel), out)});
    }
  }
}

std::string SourceTitle(const std::string& source) {
  std::string title = ExtractCompoundName(source);
  if (title.empty()) title = Utf8(fs::absolute(NativePath(source)).lexically_normal().filename());
  return title.empty() ? source : title;
}

void RunGallery(const GalleryOptions& options, const ColormapOption& colormap,
                CliContext& context) {
  const Clock::time_point start = Clock::now();
  TPalette palette;
  if (!CommandPalette(colormap, context, palette)) return;
  std::optional<TTextureList> list =
      PrepareJobs(context, options.source, options.mask, options.out, ".png");
  if (!list) return;
  std::vector<TTextureJob>& jobs = list->jobs;
  const fs::path out = NativePath(options.out);
  TGalleryPage page;
  page.title = SourceTitle(options.source);
  page.size = options.size;
  page.nonce = FreshNonce();
  page.tiles.resize(jobs.size());
  TakenPictures taken(jobs);
  RunJobsShowingProgress(
      jobs,
      [&](TTextureJob& job) {
        TGalleryTile& tile = page.tiles[static_cast<std::size_t>(&job - jobs.data())];
        MakeTile(job, tile, context.files, list->container, palette, out, taken);
      },
      0, context);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    page.tiles[i].name = jobs[i].name;
    if (!jobs[i].error.empty()) {
      page.tiles[i] = TGalleryTile{};
      page.tiles[i].name = jobs[i].name;
      page.tiles[i].problem = jobs[i].error;
    }
  }

  const fs::path index = out / kPageName;
  const std::string html = GalleryHtml(page);
  try {
    ReplaceFileContents(Utf8(index),
                        {reinterpret_cast<const std::uint8_t*>(html.data()), html.size()},
                        CreateFailure::kCannotCreateFile);
  } catch (const std::exception& e) {
    return context.Fail(Utf8(index), e.what());
  }
  const std::size_t failed = ReportJobs(jobs, context);
  context.out << jobs.size() - failed << " of " << jobs.size() << " textures shown in "
              << Utf8(index) << " in " << SecondsSince(start) << " s, " << failed << " failed\n";
}

}  // namespace

void AddGalleryCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "gallery",
      "Write one page (OUTDIR/index.html) showing every texture of a folder or a container, "
      "with each texture's pictures beside it");
  auto options = std::make_shared<GalleryOptions>();
  command->add_option("--mask", options->mask,
                      "Only textures whose file names match, e.g. \"wall*;*door*\"");
  auto colormap = AddColormapOption(*command, "the pictures");
  command
      ->add_option("--size", options->size,
                   "The side of the square each picture is shown in on the page, in pixels "
                   "(default 128)")
      ->check(CLI::Range(16, 1024));
  command->add_option("SOURCE", options->source, "A folder, or a .gob or .goo container")
      ->required();
  command
      ->add_option("OUTDIR", options->out,
                   "Folder to write the page and the pictures into, under their own paths")
      ->required();
  command->callback([&context, options, colormap] { RunGallery(*options, *colormap, context); });
}
