/*
 * Turns pictures that have been read into the blocks of a MAT texture, one block per cel.
 * ReadImportPictures reads and checks the pictures, and ImportWarnings looks them over.
 * ImportTexture builds each block: level 0 is the picture itself, and each further level is Halve
 * of the level before it. Every level is either packed into 16-bit words or mapped to palette
 * indices. For an indexed texture, the block's transparent flag picks one of two nearest-colour
 * searches, which all cels with that flag share.
 */
#include "imaging/texture_import.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "imaging/nearest_colour.h"
#include "platform/errors.h"

namespace {

// Alpha 0 to 127 counts as see-through and 128 to 255 as opaque, for every use in this file.
bool SeeThrough(std::uint8_t alpha) {
  return alpha < 128;
}

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The next mip level: each pixel the rounded mean of a 2 × 2 square, every channel alike.
TRgbaImage Halve(const TRgbaImage& image) {
  // Each output pixel reads bytes 8x to 8x+7 of two rows, which are two RGBA pixels side by side.
  // A sum of 10+11+11+11 = 43 gives (43 + 2) / 4 = 11, rounded to nearest.
  TRgbaImage half(image.width / 2, image.height / 2);
  for (int y = 0; y < half.height; ++y) {
    const std::uint8_t* top = image.Row(2 * y);
    const std::uint8_t* bottom = image.Row(2 * y + 1);
    std::uint8_t* out = half.Row(y);
    for (int x = 0; x < half.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        const int sum =
            top[8 * x + c] + top[8 * x + 4 + c] + bottom[8 * x + c] + bottom[8 * x + 4 + c];
        out[4 * x + c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
    }
  }
  return half;
}

// The picture's own indices where its colour table agrees with the palette: an index that the
// mapping may keep, or -1 where the pixel's colour must be looked up.
std::vector<int> KeptIndices(const TPictureFile& picture, const TPalette& palette,
                             bool transparent) {
  if (!picture.Indexed()) return {};
  const int count = picture.ColourCount();
  // If any compared byte differs, no index is kept, and an empty result tells MapLevel to look up
  // every pixel.
  if (!std::equal(picture.colour_table.begin(), picture.colour_table.end(), palette.begin()))
    return {};
  std::vector<int> kept(picture.indices.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const int index = picture.indices[i];
    // With transparency, index 0 is never kept, so index 0 comes only from see-through pixels.
    const bool keep = index < count && !(transparent && index == 0);
    kept[i] = keep ? index : -1;
  }
  return kept;
}

// Maps one level to palette indices. See-through pixels (with transparency) become 0 and take no
// part in dithering; `kept`, when not empty, gives indices to keep where the colour is exact.
std::vector<std::uint8_t> MapLevel(const TRgbaImage& image, TNearestColour& nearest,
                                   const TPalette& palette, bool transparent, bool dither,
                                   const std::vector<int>& kept) {
  const int width = image.width;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * image.height);
  // Errors carried to the pixels of this row and the next, in sixteenths, one spare a side.
  std::vector<int> here(dither ? 3 * (width + 2) : 0), next(here.size());
  for (int y = 0; y < image.height; ++y) {
    // Even rows run left to right and odd rows right to left. `step` points the way the row runs,
    // so the error weights follow the scan.
    const bool rightwards = y % 2 == 0;
    const int step = rightwards ? 1 : -1;
    const std::uint8_t* row = image.Row(y);
    for (int i = 0; i < width; ++i) {
      const int x = rightwards ? i : width - 1 - i;
      const std::size_t at = static_cast<std::size_t>(y) * width + x;
      const std::uint8_t* pixel = row + 4 * x;
      // A see-through pixel neither takes the error carried to its slot nor passes any on. What
      // was carried there is dropped when the rows swap.
      if (transparent && SeeThrough(pixel[3])) {
        out[at] = 0;
        continue;
      }
      int colour[3] = {pixel[0], pixel[1], pixel[2]};
      bool exact = true;
      if (dither) {
        for (int c = 0; c < 3; ++c) {
          // Slot x + 1 belongs to pixel x, which leaves slots 0 and width + 1 for errors pushed
          // past either edge. The carried sum is rounded out of sixteenths: 70 gives (70 + 8) >> 4
          // = 4, and -70 gives -4.
          const int carried = (here[3 * (x + 1) + c] + 8) >> 4;
          colour[c] = std::clamp(colour[c] + carried, 0, 255);
          // `exact` stays true only while the carried error rounds to zero in all three channels,
          // so a dithered pixel may still keep its own index.
          exact = exact && colour[c] == pixel[c];
        }
      }
      const std::uint8_t index = exact && !kept.empty() && kept[at] >= 0
                                     ? static_cast<std::uint8_t>(kept[at])
                                     : nearest.Index(static_cast<std::uint8_t>(colour[0]),
                                                     static_cast<std::uint8_t>(colour[1]),
                                                     static_cast<std::uint8_t>(colour[2]));
      out[at] = index;
      if (!dither) continue;
      for (int c = 0; c < 3; ++c) {
        // The error is measured against the entry actually chosen, whether kept or looked up. It
        // is spread with weights 7, 3, 5 and 1, which sum to 16: ahead in this row, then behind,
        // below and ahead in the next row.
        const int error = colour[c] - palette[3 * index + c];
        here[3 * (x + 1 + step) + c] += error * 7;
        next[3 * (x + 1 - step) + c] += error * 3;
        next[3 * (x + 1) + c] += error * 5;
        next[3 * (x + 1 + step) + c] += error;
      }
    }
    // The next row's errors become current, and the old buffer is cleared for the row after.
    if (dither) {
      here.swap(next);
      std::fill(next.begin(), next.end(), 0);
    }
  }
  return out;
}

// The palette entry for a face drawn as one colour: nearest the mean of the opaque pixels.
std::uint8_t FlatColour(const TRgbaImage& image, TNearestColour& nearest) {
  std::uint64_t sum[3] = {0, 0, 0};
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
    if (SeeThrough(image.pixels[i + 3])) continue;
    for (int c = 0; c < 3; ++c) sum[c] += image.pixels[i + c];
    ++count;
  }
  // A face with no opaque pixel gets entry 0.
  if (count == 0) return 0;
  std::uint8_t mean[3];
  // The mean is rounded: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3.
  for (int c = 0; c < 3; ++c) mean[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
  return nearest.Index(mean[0], mean[1], mean[2]);
}

// A channel rounded to the nearest of the 2^bits - 1 steps that widen back to 0..255.
std::uint16_t Narrow(std::uint8_t value, int bits) {
  // For 5 bits `top` is 31, so 255 narrows to (255 × 31 + 127) / 255 = 31 and 128 narrows to 16.
  const int top = (1 << bits) - 1;
  return static_cast<std::uint16_t>((value * top + 127) / 255);
}

std::vector<std::uint8_t> PackLevel(const TRgbaImage& image, TMatPixelFormat format) {
  // Four RGBA bytes become two output bytes, stored low byte first.
  std::vector<std::uint8_t> out(image.pixels.size() / 2);
  for (std::size_t i = 0, o = 0; i < image.pixels.size(); i += 4, o += 2) {
    const std::uint8_t* p = &image.pixels[i];
    std::uint16_t word;
    if (format == TMatPixelFormat::kRgb565) {
      word = static_cast<std::uint16_t>((Narrow(p[0], 5) << 11) | (Narrow(p[1], 6) << 5) |
                                        Narrow(p[2], 5));
    } else {
      // Bit 15 is set for a pixel that is at least half opaque, and below it sit 5 bits each of
      // red, green and blue.
      word = static_cast<std::uint16_t>((SeeThrough(p[3]) ? 0 : 0x8000) | (Narrow(p[0], 5) << 10) |
                                        (Narrow(p[1], 5) << 5) | Narrow(p[2], 5));
    }
    out[o] = static_cast<std::uint8_t>(word);
    out[o + 1] = static_cast<std::uint8_t>(word >> 8);
  }
  return out;
}

}  // namespace

void CheckMipLevels(int width, int height, int mips) {
  // The range is checked first, so the shift below never gets a negative count.
  if (mips < 1 || mips > kMaxMipLevels) {
    throw Exception("A texture has 1 to " + std::to_string(kMaxMipLevels) + " mip levels, not " +
                    std::to_string(mips));
  }
  // For 3 levels `unit` is 4, so 36 × 20 passes and halves to 18 × 10 and then 9 × 5, while 30 ×
  // 20 fails.
  const int unit = 1 << (mips - 1);
  if (width % unit != 0 || height % unit != 0) {
    throw Exception("Sides of " + SizeText(width, height) + " pixels do not halve evenly for " +
                    std::to_string(mips) + " mip levels");
  }
}

TImportPictures ReadImportPictures(TGameFiles& files, const std::vector<std::string>& names,
                                   int mips) {
  TImportPictures pictures;
  for (const std::string& name : names) {
    // An Exception from reading or checking becomes a failure, and the loop goes on to the next
    // name.
    try {
      TPictureFile picture = ReadPictureFile(files, name);
      CheckMipLevels(picture.image.width, picture.image.height, mips);
      pictures.cels.push_back({name, std::move(picture)});
    } catch (const Exception& e) {
      pictures.failures.push_back({name, e.what()});
    }
  }
  return pictures;
}

std::vector<TImportWarning> ImportWarnings(const std::vector<TImportCel>& cels,
                                           const std::string& out_name) {
  std::vector<TImportWarning> warnings;
  for (const TImportCel& cel : cels) {
    const TRgbaImage& image = cel.picture.image;
    if (!std::has_single_bit(static_cast<unsigned>(image.width)) ||
        !std::has_single_bit(static_cast<unsigned>(image.height))) {
      warnings.push_back({cel.name, "sides of " + SizeText(image.width, image.height) +
                                        " pixels; the games want powers of two"});
    }
  }
  if (cels.size() > 16) {
    warnings.push_back(
        {out_name, std::to_string(cels.size()) + " cels; the games hold at most 16"});
  }
  // The break leaves at most one warning, which names the first cel whose size differs from cel 0.
  for (const TImportCel& cel : cels) {
    const TRgbaImage& first = cels.front().picture.image;
    const TRgbaImage& image = cel.picture.image;
    if (image.width == first.width && image.height == first.height) continue;
    warnings.push_back({out_name, "cels of different sizes (" + cels.front().name + " " +
                                      SizeText(first.width, first.height) + ", " + cel.name + " " +
                                      SizeText(image.width, image.height) +
                                      "); sprites stretch every cel over the same quad"});
    break;
  }
  return warnings;
}

bool NeedsTransparency(const TPictureFile& picture, const TImportOptions& options) {
  if (options.transparent) return true;
  if (picture.Indexed() && SeeThrough(picture.index_zero_alpha)) return true;
  const std::vector<std::uint8_t>& pixels = picture.image.pixels;
  // The scan starts at byte 3, the alpha of the first pixel, and stops at the first see-through
  // one.
  for (std::size_t i = 3; i < pixels.size(); i += 4) {
    if (SeeThrough(pixels[i])) return true;
  }
  return false;
}

TMatContents ImportTexture(const std::vector<TImportCel>& cels, const TImportOptions& options,
                           const TPalette& palette) {
  TMatContents mat;
  mat.format = options.format;
  const bool indexed = options.format == TMatPixelFormat::kIndexed;
  // One search for opaque cels and one without index 0 for transparent ones, each made when first
  // needed.
  std::optional<TNearestColour> searches[2];
  for (const TImportCel& cel : cels) {
    const TRgbaImage& image = cel.picture.image;
    // The sides are checked again here, so Halve always gets even sides, even for cels that did
    // not come through ReadImportPictures.
    CheckMipLevels(image.width, image.height, options.mips);
    TMatTextureBlock block;
    block.width = static_cast<std::uint32_t>(image.width);
    block.height = static_cast<std::uint32_t>(image.height);
    block.transparent = indexed ? NeedsTransparency(cel.picture, options)
                                : options.format == TMatPixelFormat::kArgb1555;
    std::optional<TNearestColour>& search = searches[block.transparent ? 1 : 0];
    // The search is built once for each transparent flag and is reused by later cels that have the
    // same flag.
    if (indexed && !search) search.emplace(palette, block.transparent);
    TRgbaImage level;
    for (int i = 0; i < options.mips; ++i) {
      // Level 1 halves the picture and each later level halves the one before, so only one halved
      // image is held at a time.
      if (i > 0) level = Halve(i == 1 ? image : level);
      const TRgbaImage& pixels = i == 0 ? image : level;
      if (!indexed) {
        block.levels.push_back(PackLevel(pixels, options.format));
        continue;
      }
      // The picture's own indices line up only with level 0, so halved levels are always looked
      // up.
      const std::vector<int> kept =
          i == 0 ? KeptIndices(cel.picture, palette, block.transparent) : std::vector<int>();
      block.levels.push_back(
          MapLevel(pixels, *search, palette, block.transparent, options.dither, kept));
    }
    if (indexed) block.flat_colour = FlatColour(image, *search);
    mat.textures.push_back(std::move(block));
  }
  return mat;
}
