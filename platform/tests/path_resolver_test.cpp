#include "platform/path_resolver.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/fixtures.h"

namespace {

namespace fs = std::filesystem;

// A name with the system's own separators, as the resolver gives it.
std::string Native(std::string path) {
  return fs::path(path).make_preferred().string();
}

TEST(FindFileIgnoringCaseTest, FindsFilesWhateverTheCaseOfTheirLetters) {
  fixture::TempDir dir;
  for (const char* path :
       {"MAT/Torch.MAT", "3do/Mat/deep.mat", "mat/only-lower.mat", "Mix/a/x.mat", "mix/b/y.mat"}) {
    dir.Write(path, std::string("x"));
  }
  fs::create_directories(dir / "mat/folder.mat");
  const std::string root = dir.Path() + "/";
  const std::pair<std::string, std::string> cases[] = {
      {R"(mat\torch.mat)", "MAT/Torch.MAT"},
      {"MAT/Torch.MAT", "MAT/Torch.MAT"},
      {R"(3DO\MAT\DEEP.MAT)", "3do/Mat/deep.mat"},
      {"MIX/A/X.MAT", "Mix/a/x.mat"},
#ifdef _WIN32
      // Windows has no two names that differ only in case: mat/ was written into MAT/, and mix/
      // into Mix/.
      {R"(mat\ONLY-LOWER.mat)", "MAT/only-lower.mat"},
      {"MIX/B/Y.MAT", "Mix/b/y.mat"},
      {"mat/../MAT/./torch.mat", "MAT/../MAT/./Torch.MAT"},
#else
      {R"(mat\ONLY-LOWER.mat)", "mat/only-lower.mat"},
      // Two folders that differ only in case are both searched.
      {"MIX/B/Y.MAT", "mix/b/y.mat"},
      {"mat/../MAT/./torch.mat", "mat/../MAT/./Torch.MAT"},
#endif
  };
  for (const auto& [asked, found] : cases) {
    const auto result = FindFileIgnoringCase(root + asked);
    ASSERT_TRUE(result.has_value()) << asked;
    EXPECT_EQ(*result, Native(root + found)) << asked;
  }
#ifdef _WIN32
  // The root stays as written, an extended-length one too; the rest takes the disk's letter case.
  const auto extended = FindFileIgnoringCase("\\\\?\\" + Native(root) + "mat\\torch.mat");
  ASSERT_TRUE(extended.has_value());
  EXPECT_EQ(*extended, "\\\\?\\" + Native(root + "MAT/Torch.MAT"));
#endif
  for (const char* missing :
       {"mat/absent.mat", "MAT/Torch.MAT/x", "mat/folder.mat", "mat", "mat/", "nowhere/x.mat"}) {
    EXPECT_FALSE(FindFileIgnoringCase(root + missing).has_value()) << missing;
  }
  EXPECT_FALSE(FindFileIgnoringCase("").has_value());
}

TEST(FindFileIgnoringCaseTest, SeesFilesAddedAfterAFolderWasListed) {
  fixture::TempDir dir;
  dir.Write("Mat/a.mat", std::string("x"));
  const std::string root = dir.Path() + "/";
  EXPECT_FALSE(FindFileIgnoringCase(root + "mat/B.MAT").has_value());
  dir.Write("Mat/b.mat", std::string("x"));
  const auto found = FindFileIgnoringCase(root + "mat/B.MAT");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, Native(root + "Mat/b.mat"));
}

TEST(FindFileIgnoringCaseTest, RelativePathsResolveAgainstTheCurrentFolder) {
  fixture::TempDir dir;
  dir.Write("Sound/Hit.WAV", std::string("x"));
  const fs::path previous = fs::current_path();
  fs::current_path(dir.Path());
  const auto found = FindFileIgnoringCase(R"(sound\hit.wav)");
  fs::current_path(previous);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(*found, Native("Sound/Hit.WAV"));
}

}  // namespace
