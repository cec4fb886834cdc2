// convert: every texture of a folder (searched recursively) or a container, saved as a picture
// below an output folder under its own relative path. Independent files convert in parallel; each
// output file is the same, byte for byte, as a serial run writes it.
#include <CLI/CLI.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/cli/colormap_option.h"
#include "app/cli/commands.h"
#include "app/cli/job_report.h"
#include "batch/texture_conversion.h"
#include "batch/texture_job.h"
#include "vfs/game_files.h"

namespace {

using Clock = std::chrono::steady_clock;

struct ConvertOptions {
  std::string format = "png";
  bool all_cels = false;
  std::string mask = "*";
  unsigned jobs = 0;  // 0: one per processor
  std::string source;
  std::string out;
};

// Checked before CLI11 converts the text, whose own message would not say what is wrong.
std::string WholeNumber(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) return {};
  return text + " is not a number";
}

void RunConvert(const ConvertOptions& options, const ColormapOption& colormap,
                CliContext& context) {
  const Clock::time_point start = Clock::now();
  TPalette palette;
  if (!CommandPalette(colormap, context, palette)) return;
  std::optional<TTextureList> list =
      PrepareJobs(context, options.source, options.mask, options.out, "." + options.format);
  if (!list) return;
  std::vector<TTextureJob>& jobs = list->jobs;
  RunJobsShowingProgress(
      jobs,
      [&](TTextureJob& job) {
        ConvertTexture(job, context.files, list->container, palette, options.all_cels);
      },
      options.jobs, context);

  const std::size_t failed = ReportJobs(jobs, context);
  context.out << jobs.size() - failed << " of " << jobs.size() << " textures converted to "
              << options.out << " as " << options.format << " in " << SecondsSince(start) << " s, "
              << failed << " failed\n";
}

}  // namespace

void AddConvertCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand(
      "convert",
      "Save every texture of a folder (searched recursively) or a container as a picture");
  auto options = std::make_shared<ConvertOptions>();
  command->add_option("--format", options->format, "png (the default), bmp or jpg")
      ->transform(CLI::IsMember({"png", "bmp", "jpg"}, CLI::ignore_case));
  command->add_flag("--all-cels", options->all_cels,
                    "Every cel of each texture, as STEM_0.EXT, STEM_1.EXT, ... (else the first)");
  command->add_option("--mask", options->mask,
                      "Only textures whose file names match, e.g. \"wall*;*door*\"");
  auto colormap = AddColormapOption(*command, "the pictures");
  AddLightOption(*command, *colormap);
  command
      ->add_option("--jobs", options->jobs,
                   "Textures converted at once (default: one per processor)")
      ->check(WholeNumber)
      ->check(CLI::Range(1u, 256u));
  command->add_option("SOURCE", options->source, "A folder, or a .gob or .goo container")
      ->required();
  command
      ->add_option("OUTDIR", options->out,
                   "Folder to write the pictures into, under their own paths")
      ->required();
  command->callback([&context, options, colormap] { RunConvert(*options, *colormap, context); });
}
