/*
 * Tests ClassifyContainer, IsContainerFile and OpenContainer. The kind comes from the extension,
 * in any letter case, and a .gob must also start with the four bytes "GOB ". A missing path or a
 * folder is kMissing, and IsContainerFile is true for every kind except kNone. OpenContainer opens
 * .gob and .goo files as TGOB2Directory. For anything else it throws Exception, and the message
 * starts with the path.
 */
#include "vfs/open_container.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "testing/fixtures.h"
#include "vfs/gob2_directory.h"

namespace {

using fixture::Bytes;
using fixture::BytesOf;

struct KindCase {
  // The file `name` is written with `content`; "(folder)" makes a folder by that name instead, and
  // "(none)" creates nothing.
  std::string name;  // written in a fresh folder, unless `content` is "(folder)" or "(none)"
  std::string content;
  std::uint8_t kind;
};

// gtest shows each case by its file name.
void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.name;
}

class ClassifyContainerTest : public testing::TestWithParam<KindCase> {};

// A 16-byte start of a container: "GOB " followed by 12 zero bytes.
const std::string kGob = std::string("GOB ") + std::string(12, '\0');

TEST_P(ClassifyContainerTest, TellsTheKindByExtensionAndForGobByItsFirstBytes) {
  const KindCase& c = GetParam();
  fixture::TempDir dir;
  if (c.content == "(folder)") {
    std::filesystem::create_directory(dir / c.name);
  } else if (c.content != "(none)") {
    dir.Write(c.name, c.content);
  }
  EXPECT_EQ(ClassifyContainer(dir / c.name), c.kind);
  EXPECT_EQ(IsContainerFile(dir / c.name), c.kind != container_kind::kNone);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ClassifyContainerTest,
    testing::Values(KindCase{"res2.gob", kGob, container_kind::kGob2},
                    KindCase{"RES2.GOB", "GOB ", container_kind::kGob2},
                    KindCase{"res2.Gob", "GOB",
                             container_kind::kBadGob},  // shorter than four bytes
                    KindCase{"two.gob", "GO", container_kind::kBadGob},
                    KindCase{"zero.gob", std::string("GOB\0", 4), container_kind::kBadGob},
                    KindCase{"empty.gob", "", container_kind::kBadGob},
                    KindCase{"mots.goo", "anything", container_kind::kGoo},
                    KindCase{"MOTS.GOO", "", container_kind::kGoo},
                    KindCase{"game.wad", kGob, container_kind::kWad},
                    KindCase{"x.lab", "", container_kind::kLab},
                    KindCase{"x.LFD", "", container_kind::kLfd},
                    KindCase{"wall.mat", kGob, container_kind::kNone},
                    KindCase{"gob", kGob, container_kind::kNone},
                    KindCase{"x.gob.bak", kGob, container_kind::kNone},
                    KindCase{"missing.gob", "(none)", container_kind::kMissing},
                    KindCase{"missing.txt", "(none)", container_kind::kMissing},
                    KindCase{"folder.gob", "(folder)", container_kind::kMissing}));

TEST(ClassifyContainerTest, AGobThatCannotBeReadIsNoContainer) {
  // Skipped where the platform has no POSIX permissions. Unprivileged drops privileges so that the
  // removed permissions take effect.
  if (!fixture::kPosixPermissions) GTEST_SKIP() << fixture::kWhyNoPosixPermissions;
  fixture::TempDir dir;
  const std::string path = dir.Write("locked.gob", kGob);
  fixture::RemoveAllPermissions(path);
  fixture::Unprivileged unprivileged;
  // A .gob whose bytes cannot be read is kNone, not kBadGob.
  EXPECT_EQ(ClassifyContainer(path), container_kind::kNone);
}

// Returns the error message, or "(opened)" when OpenContainer succeeds.
std::string OpenError(const std::string& path) {
  try {
    OpenContainer(path);
  } catch (const Exception& e) {
    return e.what();
  }
  return "(opened)";
}

TEST(OpenContainerTest, OpensGobAndGooAsGob2Directories) {
  fixture::TempDir dir;
  const Bytes gob = fixture::Gob2({{"a.mat", BytesOf("a")}});
  for (const char* name : {"res.gob", "res.GOO"}) {
    auto container = OpenContainer(dir.Write(name, gob));
    ASSERT_NE(dynamic_cast<TGOB2Directory*>(container.get()), nullptr) << name;
    // Lookups in the opened directory ignore letter case.
    EXPECT_TRUE(container->HasFile("A.MAT"));
    EXPECT_FALSE(container->Pinned());
  }
}

TEST(OpenContainerTest, RefusesWhatItCannotRead) {
  fixture::TempDir dir;
  const std::string missing = dir / "missing.gob";
  EXPECT_EQ(OpenError(missing), missing + " not found");
  const std::string folder = dir / "folder.gob";
  std::filesystem::create_directory(folder);
  EXPECT_EQ(OpenError(folder), folder + " is a folder");
  // Here a .wad, .lab or .lfd file gets the same refusal as a bad .gob or a non-container.
  for (const char* name : {"two.gob", "game.wad", "x.lab", "x.lfd", "wall.mat"}) {
    const std::string path = dir.Write(name, "GO");
    EXPECT_EQ(OpenError(path), path + " is not a container") << name;
  }
  const std::string goo = dir.Write("mots.goo", "not a gob");
  // A .goo is classified by its name alone, so bad content is only found when opening it, with its
  // own message.
  EXPECT_EQ(OpenError(goo), goo + " is not a GOB 2.0 file");
}

}  // namespace
