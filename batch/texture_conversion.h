// One texture of a batch saved as pictures: its first picture as the target, or every cel beside
// it as STEM_K.EXT. The picture's kind follows the target's extension; 8-bit textures take the
// palette given, as `export` colours them.
#pragma once

#include "batch/texture_job.h"
#include "imaging/palette.h"
#include "imaging/texture_picture.h"
#include "vfs/game_files.h"

// Opens the job's file and saves its picture (every cel, with `all_cels`). Raises what opening,
// reading and saving raise; with every cel, the cels that cannot be read go into the job's
// cel_errors instead, in runs of cels that share one message.
void ConvertTexture(TTextureJob& job, TGameFiles& files, const std::string& container,
                    const TPalette& palette, bool all_cels);

// Every cel of a texture read whole, each to CelTarget(job.target, K), as ConvertTexture saves
// them with `all_cels`.
void SaveCels(TTextureJob& job, const TOpenedMaterial& texture, const TPalette& palette);
