// Symbolic links are acted on as links: deleting or renaming one never touches what it points at.

#include "dos/command/command_interpreter.hpp"
#include "tests/support/scratch_directory.hpp"

namespace dos {
namespace {

using namespace test_support;

using Links = ScratchDirectoryTest;

// Three kinds of link fall under one pattern: to a file, to a directory and to nothing. The
// targets lie in root_, outside the directory that describeEntries lists, so the listing can be
// empty while they survive.
TEST_F(Links, DelRemovesTheLinkNotItsTarget) {
  writeFile(root_ / "target.txt", "kept");
  std::filesystem::create_directory(root_ / "folder.txt");
  std::filesystem::create_symlink(root_ / "target.txt", "file.txt");
  std::filesystem::create_symlink(root_ / "folder.txt", "dir.txt");
  // A check that follows links reports this one as absent, so a delete that relied on it would
  // leave the link behind.
  std::filesystem::create_symlink(root_ / "missing.txt", "dangling.txt");
  EXPECT_EQ(interpretCommand("del *.txt"), "");
  EXPECT_EQ(describeEntries(), std::vector<std::string>{});
  EXPECT_EQ(readFile(root_ / "target.txt"), "kept");
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "folder.txt"));
}

TEST_F(Links, RenMovesTheLink) {
  writeFile(root_ / "target.lha", "kept");
  std::filesystem::create_symlink(root_ / "target.lha", "games.lha");
  EXPECT_EQ(interpretCommand("ren *.lha *.lzh"), "");
  EXPECT_EQ(describeEntries(), std::vector<std::string>{"games.lzh@"});
  // read_symlink gives the stored path, which shows that the link itself moved and was not
  // replaced by a copy of its target.
  EXPECT_EQ(std::filesystem::read_symlink("games.lzh"), root_ / "target.lha");
}

}  // namespace
}  // namespace dos
