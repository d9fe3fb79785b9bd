#include "console/answer_editor.h"

#include <algorithm>

namespace vitraro {

namespace {
// The keys that type themselves: a tab and the printable characters of the
// byte range. Every other key without an editing meaning types nothing.
bool Types(Key key) { return key == '\t' || (key >= 32 && key <= 126) || (key >= 128 && key <= 255); }
} // namespace

void AnswerEditor::Take(Key key) {
  refused_ = false;
  if (Ended()) return;
  switch (key) {
  case keys::kEnter:
  case '\n':
    End(Outcome::Entered);
    break;
  case keys::kCtrlC:
    End(Outcome::BreakAsked);
    break;
  case keys::kBackspace:
  case 127:
    if (cursor_ > 0) Erase(--cursor_);
    break;
  case keys::kDelete:
    if (cursor_ < text_.size()) Erase(cursor_);
    break;
  case keys::kLeft:
    if (cursor_ > 0) --cursor_;
    break;
  case keys::kRight:
    if (cursor_ < text_.size()) ++cursor_;
    break;
  case keys::kHome:
    cursor_ = 0;
    break;
  case keys::kEnd:
    cursor_ = text_.size();
    break;
  case keys::kEscape:
    Clear();
    break;
  default:
    if (Types(key)) Type(static_cast<char>(key));
    break;
  }
}

void AnswerEditor::Type(char c) {
  if (text_.size() >= kLongestAnswer) {
    refused_ = true;
    return;
  }
  ChangedFrom(cursor_);
  text_.insert(cursor_++, 1, c);
}

void AnswerEditor::Erase(std::size_t at) {
  ChangedFrom(at);
  text_.erase(at, 1);
}

void AnswerEditor::Clear() {
  ChangedFrom(0);
  text_.clear();
  cursor_ = 0;
}

void AnswerEditor::End(Outcome how) {
  outcome_ = how;
  cursor_ = text_.size();
}

void AnswerEditor::ChangedFrom(std::size_t at) { firstChanged_ = std::min(firstChanged_, at); }

AnswerEditor::Span AnswerEditor::Unshown() const {
  // Cells past both the old and the new end never held the answer: they stay
  // as they are.
  const std::size_t to = std::max(shownLength_, text_.size());
  return {std::min(firstChanged_, to), to};
}

void AnswerEditor::Shown() {
  shownLength_ = text_.size();
  firstChanged_ = kNothingChanged;
}

} // namespace vitraro
