/*
 * Saves a texture as pictures: one picture at the job's target, or, with every cel, one file for
 * each readable cel. Unreadable cels go into the job's cel_errors as runs of cels that share one
 * message.
 */
#include "batch/texture_conversion.h"

#include "imaging/picture_export.h"
#include "platform/native_path.h"

namespace {

std::string CelRange(int first, int last) {
  if (first == last) return "cel " + std::to_string(first);
  return "cels " + std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

void SaveCels(TTextureJob& job, const TOpenedMaterial& texture, const TPalette& palette) {
  const TMaterial& material = *texture.material;
  if (material.CelCount() == 0) job.cel_errors.push_back(material.CelProblem(0));
  int run = -1;  // the first cel of the run of failures being gathered
  std::string problem;
  const auto end_run = [&](int last) {
    if (run >= 0) job.cel_errors.push_back(CelRange(run, last) + ": " + problem);
    run = -1;
  };
  // A readable cel ends any open run. A failing cel starts a new run unless it repeats the open
  // run's message, so cels 1 to 3 failing with "bad" give "cels 1 to 3: bad".
  for (int cel = 0; cel < material.CelsInFile(); ++cel) {
    std::string cel_problem = material.CelProblem(cel);
    if (cel_problem.empty()) {
      end_run(cel - 1);
      SavePicture(CelPicture(texture, {cel, 0}, palette), Utf8(CelTarget(job.target, cel)));
    } else if (run < 0 || cel_problem != problem) {
      end_run(cel - 1);
      run = cel;
      problem = std::move(cel_problem);
    }
  }
  end_run(material.CelsInFile() - 1);
  // Cels that are counted but not in the file form one last run, with the message of the first
  // missing cel.
  if (material.CelsInFile() < material.CelCount()) {
    run = material.CelsInFile();
    problem = material.CelProblem(run);
    end_run(material.CelCount() - 1);
  }
}

void ConvertTexture(TTextureJob& job, TGameFiles& files, const std::string& container,
                    const TPalette& palette, bool all_cels) {
  if (all_cels) return SaveCels(job, ReadMaterial(OpenJobFile(job, files, container)), palette);
  SavePicture(ReadTexturePicture(OpenJobFile(job, files, container), palette), Utf8(job.target));
}
