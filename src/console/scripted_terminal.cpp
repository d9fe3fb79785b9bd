#include "console/scripted_terminal.h"

namespace vitraro {

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  for (char c : text) keys_.push_back(c == '\n' ? keys::kEnter : static_cast<unsigned char>(c));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Answer(std::initializer_list<std::string_view> answers) {
  for (auto a : answers) {
    Type(a);
    keys_.push_back(keys::kEnter);
  }
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(Key key) {
  keys_.push_back(key);
  return *this;
}

void ScriptedTerminal::Show(const Screen& screen, int row, int column) {
  shown_ = &screen;
  ++shows;
  cursorRow = row;
  cursorColumn = column;
}

std::optional<Key> ScriptedTerminal::PollKey() {
  if (keys_.empty()) return std::nullopt;
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

bool ScriptedTerminal::EverShowed(std::string_view text) const {
  for (const auto& screen : screens)
    if (screen.find(text) != std::string::npos) return true;
  return false;
}

Key ScriptedTerminal::WaitKey() {
  if (shown_) screens.push_back(shown_->Text());
  if (keys_.empty()) throw ScriptExhausted("the key script ran out while the program waited for a key");
  Key k = keys_.front();
  keys_.pop_front();
  return k;
}

} // namespace vitraro
