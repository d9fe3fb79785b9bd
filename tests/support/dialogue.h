// Shared fixtures of the dialogue tests: a session on a scripted terminal,
// a design sized as a new start-up leaves it, and scratch directories.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/scripted_terminal.h"
#include "dialogue/session.h"

namespace vitraro::testing {

using vitraro::SizeNewDesign;

// The screen rows, each without trailing blanks, joined by "\n" (rows 1..24;
// trailing empty rows dropped).
std::string ScreenText(const Screen& screen);

class DialogueTest : public ::testing::Test {
protected:
  ScriptedTerminal keys;
  Session s{keys};
  Design& d = s.design;

  std::string Row(int row) const { return s.console.screen().TrimmedRow(row); }
  std::string FullRow(int row) const { return s.console.screen().RowText(row); }
  std::string Text() const { return ScreenText(s.console.screen()); }
};

// A fresh directory under /tmp, removed with everything in it at the end.
class ScratchDirectory {
public:
  ScratchDirectory();
  ~ScratchDirectory();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace vitraro::testing
