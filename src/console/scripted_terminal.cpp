/*
 * Plays a queue of scripted keys to the program and records what it displayed. Each input carries
 * a flag telling whether it came together with the one before, which is how an Escape sequence is
 * told from an Escape pressed alone. Both reading methods check for an empty queue and then go
 * through TakeKey, which relies on that check.
 */
#include "console/scripted_terminal.h"

namespace vitraro {

// The input sent in the same write as the Escape before it.
class ScriptedTerminal::Followers : public EscapeFollowers {
public:
  explicit Followers(std::deque<Input>& keys) : keys_(keys) {}
  std::optional<Key> Take() override {
    if (keys_.empty() || !keys_.front().withPrevious) return std::nullopt;
    // The whole input is kept, flag included, so PutBack restores the queue exactly.
    last_ = keys_.front();
    keys_.pop_front();
    return last_.key;
  }
  void PutBack() override { keys_.push_front(last_); }

private:
  std::deque<Input>& keys_;
  Input last_{};
};

ScriptedTerminal& ScriptedTerminal::Type(std::string_view text) {
  // The cast keeps bytes above 127 in 128..255 where char is signed.
  for (char c : text) Press(c == '\n' ? keys::kEnter : static_cast<unsigned char>(c));
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Send(std::string_view bytes) {
  // Escape, [ and A sent together are read as one kOther; typed singly they are three keys.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    keys_.push_back({KeyOfByte(static_cast<unsigned char>(bytes[i])), i > 0});
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Answer(std::initializer_list<std::string_view> answers) {
  for (auto a : answers) {
    Type(a);
    Press(keys::kEnter);
  }
  return *this;
}

ScriptedTerminal& ScriptedTerminal::Press(Key key) {
  keys_.push_back({key, false});
  return *this;
}

void ScriptedTerminal::Show(const Screen& screen, int row, int column) {
  shown_ = &screen;
  ++shows;
  cursorRow = row;
  cursorColumn = column;
}

Key ScriptedTerminal::TakeKey() {
  const Key key = keys_.front().key;
  keys_.pop_front();
  if (key != keys::kEscape) return key;
  Followers followers(keys_);
  return KeyStartedByEscape(followers);
}

std::optional<Key> ScriptedTerminal::PollKey() {
  if (keys_.empty()) return std::nullopt;
  return TakeKey();
}

bool ScriptedTerminal::EverShowed(std::string_view text) const {
  for (const auto& screen : screens)
    if (screen.find(text) != std::string::npos) return true;
  return false;
}

Key ScriptedTerminal::WaitKey() {
  // The text is read at the wait, so changes made since Show are included, and it is recorded even
  // when the script then proves exhausted.
  if (shown_) screens.push_back(shown_->Text());
  if (keys_.empty()) throw ScriptExhausted("the key script ran out while the program waited for a key");
  return TakeKey();
}

} // namespace vitraro
