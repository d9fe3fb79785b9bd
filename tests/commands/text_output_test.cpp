#include "commands/text_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "commands/command.h"
#include "commands/command_support.h"

namespace vitraro {
namespace {

using testing::Exists;
using testing::ReadFile;

// A text that cannot be written whole leaves no part of it anywhere, and the
// message names the file, the error and what became of the file.
TEST(TextOutput, AFailedWriteLeavesNoPartOfTheText) {
  testing::ScratchDirectory dir;
  const std::string text(8192, 'x');
  struct Case {
    const char* what;
    std::string path;
    const char* before; // the file there before, or nullptr
    std::string message;
    std::string left; // the file's bytes afterwards, or "gone"
  };
  const Case cases[] = {
      {"a new file", dir / "new.csv", nullptr, ": Disk full; the CSV table is not written", "gone"},
      {"an old file, kept", dir / "old.csv", "old\r\n",
       ": Disk full; the CSV table is not written, the file is as it was", "old\r\n"},
      {"a link that points nowhere yet: the file it makes is taken back", dir / "link", nullptr,
       ": Disk full; the CSV table is not written", "gone"},
      {"a folder that is not there", dir / "none/new.csv", nullptr,
       ": Path not found (there is no folder " + dir / "none" + "); the CSV table is not written", "gone"},
      {"a device that takes nothing", "/dev/full", nullptr, ": Disk full; the CSV table is not written whole", ""},
  };
  std::filesystem::create_symlink("made by the link.csv", dir / "link");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) testing::WriteFile(c.path, c.before);
    std::ostringstream out;
    std::string message;
    {
      testing::SmallFileLimit limit(4096);
      try {
        WriteTextOutput(c.path, "CSV table", text, out);
      } catch (const UserError& refusal) {
        EXPECT_EQ(refusal.Kind(), UserErrorKind::Command);
        message = refusal.what();
      }
    }
    EXPECT_EQ(message, c.path + c.message);
    EXPECT_EQ(out.str(), "");
    if (c.path == "/dev/full") continue;
    if (c.left == "gone")
      EXPECT_FALSE(Exists(c.path));
    else
      EXPECT_EQ(ReadFile(c.path), c.left);
  }
  EXPECT_FALSE(Exists(dir / "made by the link.csv"));
  // Nothing written under another name either: the folder holds the old file
  // and the link alone.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"link", "old.csv"}));

  // Within the limit, each is written.
  WriteTextOutput(dir / "old.csv", "CSV table", text, std::cout);
  EXPECT_EQ(ReadFile(dir / "old.csv"), text);
}

} // namespace
} // namespace vitraro
