// A terminal for tests: a list of keys in, the screen grid out. Waiting for a
// key when the script has run out is a failure of the test, raised loudly.
#pragma once

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal.h"

namespace vitraro {

struct ScriptExhausted : std::logic_error {
  using std::logic_error::logic_error;
};

class ScriptedTerminal : public Terminal {
public:
  ScriptedTerminal() = default;

  // Adds the characters of the text as keys; '\n' is the Enter key.
  ScriptedTerminal& Type(std::string_view text);
  // Adds each text as an answer followed by Enter.
  ScriptedTerminal& Answer(std::initializer_list<std::string_view> answers);
  ScriptedTerminal& Press(Key key);
  // Adds the bytes a terminal sends for one key press, arriving together
  // (Escape and a character for an Alt key, a control sequence); they are
  // read as a real terminal's are.
  ScriptedTerminal& Send(std::string_view bytes);

  void Show(const Screen& screen, int row, int column) override;
  std::optional<Key> PollKey() override;
  Key WaitKey() override;
  void Bell() override { ++bells; }
  void PauseAndDiscardKeys() override { ++discards; }

  std::size_t KeysLeft() const { return keys_.size(); }
  // Whether the screen showed the text at any of the key waits so far.
  bool EverShowed(std::string_view text) const;

  // What the test can look at.
  int bells = 0;
  int discards = 0;
  int shows = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  // The screen as it stood at every key the program waited for.
  std::vector<std::string> screens;

private:
  class Followers;
  struct Input {
    Key key;
    bool withPrevious; // arrived in the same write as the input before it
  };
  Key TakeKey();

  std::deque<Input> keys_;
  const Screen* shown_ = nullptr;
};

} // namespace vitraro
