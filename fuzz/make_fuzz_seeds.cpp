// Writes the fuzzers' seed corpora: make_fuzz_seeds FOLDER makes FOLDER/<fuzzer>/ with a few small
// valid and damaged files for each, built by the same writers the tests use.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "sprite/sprite_file.h"
#include "testing/fixtures.h"

namespace fs = std::filesystem;
using fixture::Bytes;

namespace {

// Makes the folder and any missing parents, then writes the seeds as seed-0, seed-1 and so on in
// vector order; nothing here removes files already in the folder, so a seed-N left by an earlier
// run with more seeds stays.
void WriteSeeds(const fs::path& folder, const std::vector<Bytes>& seeds) {
  fs::create_directories(folder);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    fixture::WriteFileBytes((folder / ("seed-" + std::to_string(i))).string(), seeds[i]);
  }
}

// Keeps the order of `texts`, so each seed's number follows its place in the list.
std::vector<Bytes> Texts(const std::vector<std::string>& texts) {
  std::vector<Bytes> out;
  for (const std::string& text : texts) out.push_back(fixture::BytesOf(text));
  return out;
}

// Keeps at most `size` bytes; a size past the end leaves the bytes whole, since the minimum is
// taken.
Bytes Cut(Bytes bytes, std::size_t size) {
  bytes.resize(std::min(bytes.size(), size));
  return bytes;
}

std::vector<Bytes> MatSeeds() {
  // Fifteen bytes of 9, shared by the texture seeds, whatever their width and height.
  const Bytes pixels(15, 9);
  Bytes lower = fixture::PatternMat(4, 4);
  // Overwrites only the first byte, so this seed differs from a valid pattern mat in that byte
  // alone.
  lower[0] = 'm';
  return {
      fixture::ColourMat(7),
      fixture::PatternMat(8, 8),
      fixture::PatternMat(64, 2),
      fixture::TextureMat(5, 3, pixels),
      fixture::TextureMat(5, 3, pixels, 3),
      fixture::TextureMat(65536 + 4, 2, pixels),
      fixture::TextureMat(0, 0, {}),
      fixture::TextureMat(65535, 1, pixels),
      fixture::TextureMat(4, 4, pixels, -1),
      fixture::TextureMat(16, 16, pixels),  // cut short
      Cut(fixture::PatternMat(8, 8), 90),
      Cut(fixture::ColourMat(3), 78),
      lower,
  };
}

std::vector<Bytes> MaterialSeeds() {
  using fixture::MatParts;
  using fixture::PatternTexture;
  // The cel list holds texture numbers in an order of its own (2, 0, 1, 1), with one number
  // repeated.
  MatParts cels;
  cels.textures = {PatternTexture(0, 8, 4, 3), PatternTexture(1, 5, 3), PatternTexture(2, 4, 4, 2)};
  cels.textures[1].transparent = true;
  cels.textures[1].colour_key = 3;
  cels.cels = {2, 0, 1, 1};
  MatParts deep;
  deep.bits = 16;
  deep.masks = fixture::kMasks5551;
  deep.textures = {PatternTexture(0, 9, 2, 2, 16), PatternTexture(1, 4, 4, 1, 16)};
  deep.textures[1].transparent = true;
  // Copied after the cel textures were set up, so this seed and `absurd` keep the transparent
  // texture and the cel list of `cels`.
  MatParts palette = cels;
  palette.type = 3;
  palette.palette = Bytes(768, 7);
  MatParts colours;
  colours.type = 0;
  colours.cels = {4, 9, 200};
  MatParts absurd = cels;
  // 0x7FFFFFFF is the largest int32; with a texture count of -1 the counts disagree with the
  // textures actually written.
  absurd.record_count = 0x7FFFFFFF;
  absurd.texture_count = -1;
  return {
      fixture::Material(cels),           fixture::Material(deep),
      fixture::Material(palette),        fixture::Material(colours),
      fixture::Material(absurd),         Cut(fixture::Material(cels), 300),
      Cut(fixture::Material(deep), 120), fixture::PatternMat(4, 4),
  };
}

// The order matters: GobPathSeeds uses each seed's place as its first byte. The second seed holds
// two names that differ only in case. Cutting at 16 + 136 + 60 = 212 bytes ends inside the second
// 136-byte directory record, which would run to 16 + 272 = 288; cutting at 14 ends inside the
// 16-byte header.
std::vector<Bytes> GobSeeds() {
  const Bytes mat = fixture::PatternMat(4, 4);
  const std::string long_name(128, 'n');
  const Bytes tail(40, 0xAB);
  return {
      fixture::Gob2({{"mat\\a.mat", mat},
                     {"mat\\b.mat", fixture::ColourMat(2)},
                     {"3do\\mat\\c.mat", mat},
                     {"d.pcx", fixture::BytesOf("PCX")}}),
      fixture::Gob2({{"misc\\cmp\\dflt.cmp", Bytes(100, 1)}, {"MISC\\CMP\\DFLT.CMP", Bytes(3, 2)}}),
      fixture::Gob2({}),
      fixture::Gob2Raw("GOB ", -1, {{16, 4, "x.mat"}}, tail),
      fixture::Gob2Raw("GOB ", 0x7FFFFFFF, {{0, 16, "a\\b.mat"}, {152, 40, "c:d.mat"}}, tail),
      fixture::Gob2Raw("GOB ", 2, {{-5, 4, "neg.mat"}, {0x7FFFFFF0, 0x7FFFFFFF, "far\\away.mat"}},
                       tail),
      fixture::Gob2Raw("GOB ", 1, {{16, 1000, long_name}}, tail),
      fixture::Gob2Raw("GOB ", 2, {{16, 8, "x>y\\z.mat"}, {16, 8, "\\\\lead\\x"}}, tail),
      fixture::Gob2Raw("GOB", 1, {{16, 4, "a.mat"}}),
      Cut(fixture::Gob2({{"mat\\a.mat", mat}, {"mat\\b.mat", mat}}), 16 + 136 + 60),
      Cut(fixture::Gob2({{"a.mat", mat}}), 14),
  };
}

// The container seeds behind a first byte that picks the file's extension (see gob2_path_fuzzer).
std::vector<Bytes> GobPathSeeds() {
  std::vector<Bytes> seeds;
  const std::vector<Bytes> gobs = GobSeeds();
  for (std::size_t i = 0; i < gobs.size(); ++i) {
    // The path fuzzer picks its extension as the first byte modulo the 11 extensions it knows; the
    // 11 GOB seeds give each extension one seed, e.g. seed 0 goes with ".gob" and seed 10 with
    // ".gob.bak".
    Bytes seed = {static_cast<std::uint8_t>(i)};
    seed.insert(seed.end(), gobs[i].begin(), gobs[i].end());
    seeds.push_back(seed);
  }
  return seeds;
}

std::vector<Bytes> ColormapSeeds() {
  // 64 bytes of header, the palette, 64 tables of 256.
  Bytes colormap(64 + 768 + 64 * 256);
  for (std::size_t i = 0; i < colormap.size(); ++i)
    colormap[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  // 64 + 768 keeps the header and palette with no table; 16960 is where the 64th table begins (64
  // + 768 + 63 * 256), so 17060 ends 100 bytes into it; 100 ends inside the palette; the 16 zero
  // bytes end inside the header.
  return {colormap, Cut(colormap, 64 + 768), Cut(colormap, 16960 + 100), Cut(colormap, 100),
          Bytes(16)};
}

std::vector<Bytes> MaskSeeds() {
  return Texts({
      "*.cmp;*.gob;*.goo\nRES2.GOB\nres2.gob\na.mat\na.cmp",
      "*.*\nabc\na.b",
      "*.mat\na.mat.mat\nA.MAT",
      "AB?\nAB\nABC\nABCD",
      "*?\na\nab\n",
      "**\nanything",
      "*\n",
      "\n\nx",
      ";a;;b;\na\nb\n",
      "m?t\\*\\*.m?t\nmat\\wall\\a.mat",
  });
}

// A first byte that says how each key is made (bits 0-1 the settings key, 2-3 the game folders
// key: 0 absent, 1 a raw file, 2 values written; bit 4 the Options dialog confirmed), then the
// files or values separated by zero bytes: a raw file is one part; the settings key written is
// JKGOB, MOTSGOB, COLORMAP and the recent textures one a line; the game folders key written is
// JKDIR and MOTSDIR.
Bytes SettingsSeed(std::uint8_t how, const std::vector<std::string>& parts) {
  Bytes seed = {how};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // A zero byte goes only between parts, none after the last, so no parts gives the single `how`
    // byte.
    if (i > 0) seed.push_back(0);
    seed.insert(seed.end(), parts[i].begin(), parts[i].end());
  }
  return seed;
}

std::vector<Bytes> SettingsSeeds() {
  // Worked cases of the first byte: 0x11 is a raw settings file with the dialog confirmed; 0x05 is
  // two raw files, one part each; 0x1A writes both keys' values and confirms, so six parts follow
  // (four settings values, two folders).
  return {
      SettingsSeed(0x00, {}),
      SettingsSeed(0x11, {"[General]\nJKGOB=/games/jk/Resource/Res2.gob\nMOTSGOB=C:\\Games\\jkmres."
                          "goo\nCOLORMAP=/games/jk/Resource/Res2.gob>misc\\cmp\\dflt.cmp\n"
                          "RECENT1=/home/me/wall.mat\nRECENT3=b.mat\n"}),
      SettingsSeed(0x05, {"JKGOB=a.gob\n", "[General]\nJKDIR=/games/jk/\nMOTSDIR=mots\n"}),
      SettingsSeed(0x01, {"[General\nJKGOB=x.gob\n\xff\xfe[[["}),
      SettingsSeed(0x15, {"; kept\nJKGOB=a\n[Other]\nJKGOB=b\n", "[Quillon"}),
      SettingsSeed(0x01, {"JKGOB=a, b\nMOTSGOB=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n"}),
      SettingsSeed(0x01, {"JKGOB=\"quoted ; value\"\nMOTSGOB=%41\\x41\\n\nCOLORMAP=\"\"\n"}),
      SettingsSeed(0x12, {" /jk path/res2.gob ", "\t\"a\",\\b;c\r\n@x\xc3\xa9", "builtin",
                          "a.mat\n\nRes2.gob>mat\\b.mat\n\xff"}),
      SettingsSeed(
          0x1A, {"x.gob", "y.goo", "dusk.cmp", "1\n2\n3\n4\n5\n6\n7\n8\n9", "C:\\Games\\JK", ""}),
      SettingsSeed(0x08, {"", "/", "relative\\"}),
  };
}

std::vector<Bytes> CompoundNameSeeds() {
  return Texts({
      "C:\\Res\\Res2.gob>mat\\wall.mat\n.bmp",
      "C:\\Res\\Res2.gob>wall\n.bmp",
      "C:\\Res\\Res2.gob\n.bmp",
      "D:\\tex\\wall.mat\n.bmp",
      "/home/user/jk/res2.gob>3do\\mat\\a.b.mat\n.png",
      "a>b>c.d\n.jpg",
      "noext\n",
      ".hidden\n.x",
  });
}

std::vector<Bytes> PictureSeeds() {
  using fixture::BmpPicture;
  using fixture::PngPicture;
  std::vector<Bytes> seeds;
  // Every PNG colour type at its depths, small, some interlaced, with and without tRNS.
  const struct {
    int colour_type, channels;
    std::vector<int> depths;
  } kinds[] = {{0, 1, {1, 2, 4, 8, 16}},
               {2, 3, {8, 16}},
               {3, 1, {1, 2, 4, 8}},
               {4, 2, {8, 16}},
               {6, 4, {8, 16}}};
  for (const auto& kind : kinds) {
    for (const int depth : kind.depths) {
      PngPicture png{5, 3, kind.colour_type, depth};
      for (int i = 0; i < 5 * 3 * kind.channels; ++i)
        png.samples.push_back(static_cast<std::uint16_t>(i * 2654435761u >> (32 - depth)));
      if (kind.colour_type == 3) {
        // Three bytes for each of the 2^depth entries, e.g. 768 at depth 8.
        png.palette = Bytes(3 << depth, 0x40);
        png.palette_alpha = {0, 128};
      }
      if (kind.colour_type == 0) png.key = {1};
      if (kind.colour_type == 2) png.key = {1, 2, 3};
      // Only the depth-8 pictures are interlaced, so each colour type has one interlaced seed.
      png.interlaced = depth == 8;
      seeds.push_back(fixture::Png(png));
    }
  }
  // The last PNG built is colour type 6 at depth 16; halving it cuts the file in its middle.
  Bytes cut = seeds.back();
  cut.resize(cut.size() / 2);
  seeds.push_back(cut);
  // BMP layouts: 24 bits up and down, 32 with and without masks, 8 with a short table, OS/2.
  const Bytes table = {1, 2, 3, 0, 4, 5, 6, 0};
  for (const BmpPicture& bmp : {
           BmpPicture{3, 2, 24, 40, 0, {}, 0, {}, Bytes(18, 7)},
           BmpPicture{3, -2, 24, 124, 0, {}, 0, {}, Bytes(18, 9)},
           BmpPicture{2, 2, 32, 40, 0, {}, 0, {}, Bytes(16, 200)},
           BmpPicture{2, 1, 32, 40, 3, {}, 0, {0xF800, 0x07E0, 0x001F}, Bytes(8, 0x55)},
           BmpPicture{2, 1, 32, 124, 3, {}, 0, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, Bytes(8, 1)},
           BmpPicture{3, 1, 8, 40, 0, table, 2, {}, {0, 1, 2}},
           BmpPicture{2, 1, 8, 12, 0, {1, 2, 3, 4, 5, 6}, 0, {}, {1, 0}},
           BmpPicture{2, 1, 8, 40, 1, table, 2, {}, {0, 1}},
       }) {
    seeds.push_back(fixture::Bmp(bmp));
  }
  return seeds;
}

std::vector<Bytes> SpriteSeeds() {
  TSpriteFields torch;
  torch.width = "0.20";
  torch.height = "0.20";
  TSpriteFields exotic;
  exotic.type = "+2";
  exotic.width = ".5";
  exotic.height = "1E3";
  exotic.extralight = "-1.5e-2";
  const std::string good = "torch.mat 0 0.2 0.2 4 0 0 0.0 0.0 0.0 0.0";
  std::vector<Bytes> seeds = Texts({
      SpriteFileText("C:\\JK\\torch.spr", "C:\\JK\\mat\\torch.mat", torch),
      SpriteFileText("/levels/a.spr", "wall.mat", TSpriteFields()),
      SpriteFileText("a.spr", "wall.mat", exotic),
      "# by hand\n\n\t# indented\n\twall.mat\t2 5. 1e-400 4 -1 +3 0 +1 -0 1E3  \n# after\n",
      "#\r\n" + good + "\r\n" + good + "\r\n",
      good + " extra\n",
      "torch.mat 0 abc 0.2 4 0 0 0.0 0.0 0.0 0.0\n",
      "torch.mat 3 0.2 0.2 4 0 0 0.0 0.0 0.0 0.0\n",
      "torch.mat 0 0.2 0.2 99999999999 0 0 0.0 0.0 0.0 0.0\n",
      "mat\\torch.mat 0 0.2 0.2 4 0 0 0.0 0.0 0.0 0.0\n",
      std::string(40, 'm') + " 0 0.2 0.2 4 0 0 0.0 0.0 0.0 0.0\n",
      "torch.mat 0 0.2\n",
      "",
  });
  seeds.push_back(fixture::BytesOf(good));
  // Index 5 of `good` is the dot of "torch.mat", so the zero byte sits inside the material name;
  // this seed also has no line end.
  seeds.back()[5] = 0;
  return seeds;
}

// A file tree as gob2_writer_fuzzer reads it: for each file a byte of its length, its name, a line
// end, its bytes.
Bytes Tree(const std::vector<std::pair<std::string, Bytes>>& files) {
  Bytes tree;
  for (const auto& [name, bytes] : files) {
    // Only the size's low eight bits are kept, as the reader takes one byte for the length.
    tree.push_back(static_cast<std::uint8_t>(bytes.size()));
    tree.insert(tree.end(), name.begin(), name.end());
    tree.push_back('\n');
    tree.insert(tree.end(), bytes.begin(), bytes.end());
  }
  return tree;
}

// After the first, each tree aims at the writer's refusals: names equal but for case, a name that
// is also another's folder ("mat" under "Mat\\a.mat"), one name for each broken rule of a single
// name ("/", a leading or trailing "\\", "..", ":"), then non-ASCII bytes, 130 bytes and an empty
// name; the last is 127 bytes, the longest that fits.
std::vector<Bytes> TreeSeeds() {
  const Bytes mat = fixture::PatternMat(4, 4);
  const Bytes text = fixture::BytesOf("text");
  return {
      Tree({{"episode.jk", text},
            {"mat\\wall.mat", mat},
            {"3do\\mat\\b.mat", fixture::ColourMat(3)},
            {"cog\\empty.cog", {}},
            {"misc\\spr\\torch.spr", text}}),
      Tree({{"mat\\a.mat", text}, {"MAT\\A.MAT", text}}),
      Tree({{"mat", text}, {"Mat\\a.mat", text}}),
      Tree({{"a/b", text}, {"\\x", {}}, {"x\\", {}}, {"a\\..\\b", {}}, {"c:d", {}}}),
      Tree({{"caf\xC3\xA9.mat", text}, {std::string(130, 'n'), text}, {"", text}}),
      Tree({{std::string(127, 'f'), mat}}),
  };
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 unless exactly one folder is given.
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  const fs::path root = argv[1];
  // Each fuzzer gets its own subfolder under the given root; create_directories throws if a folder
  // cannot be made, which ends the run.
  WriteSeeds(root / "mat_fuzzer", MatSeeds());
  WriteSeeds(root / "material_fuzzer", MaterialSeeds());
  WriteSeeds(root / "gob2_fuzzer", GobSeeds());
  WriteSeeds(root / "gob2_path_fuzzer", GobPathSeeds());
  WriteSeeds(root / "colormap_fuzzer", ColormapSeeds());
  WriteSeeds(root / "wild_card_mask_fuzzer", MaskSeeds());
  WriteSeeds(root / "compound_name_fuzzer", CompoundNameSeeds());
  WriteSeeds(root / "picture_fuzzer", PictureSeeds());
  WriteSeeds(root / "settings_fuzzer", SettingsSeeds());
  WriteSeeds(root / "sprite_reader_fuzzer", SpriteSeeds());
  WriteSeeds(root / "gob2_writer_fuzzer", TreeSeeds());
  return 0;
}
