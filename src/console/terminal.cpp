#include "console/terminal.h"

namespace vitraro {

namespace {
bool IsByte(Key key, int low, int high) { return key >= low && key <= high; }

// After Escape [: parameter and intermediate bytes, then one final byte.
Key ControlSequence(EscapeFollowers& followers) {
  std::optional<Key> key = followers.Take();
  if (!key) return keys::Alt('[');
  for (;; key = followers.Take()) {
    if (!key) return keys::kOther; // cut short: what came is one key
    if (IsByte(*key, 0x40, 0x7E)) return keys::kOther;
    if (!IsByte(*key, 0x20, 0x3F)) {
      followers.PutBack();
      return keys::kOther;
    }
  }
}

// After Escape O: an optional modifier number, then one final byte.
Key ShiftThreeSequence(EscapeFollowers& followers) {
  std::optional<Key> key = followers.Take();
  if (!key) return keys::Alt('O');
  for (;; key = followers.Take()) {
    if (!key) return keys::kOther;
    if (IsByte(*key, 0x40, 0x7E)) return keys::kOther;
    if (!IsByte(*key, '0', ';')) {
      followers.PutBack();
      return keys::kOther;
    }
  }
}
} // namespace

Key KeyOfByte(unsigned char byte) {
  switch (byte) {
  case '\r':
  case '\n':
    return keys::kEnter;
  case 127:
  case 8:
    return keys::kBackspace;
  default:
    return byte;
  }
}

Key KeyStartedByEscape(EscapeFollowers& followers) {
  const std::optional<Key> next = followers.Take();
  if (!next) return keys::kEscape;
  const Key key = *next;
  if (key == '[') return ControlSequence(followers);
  if (key == 'O') return ShiftThreeSequence(followers);
  if (key == keys::kEscape) {
    // Escape and then a key that itself starts with Escape.
    return KeyStartedByEscape(followers) == keys::kEscape ? keys::Alt(keys::kEscape) : keys::kOther;
  }
  if (IsByte(key, 0xC0, 0xF7)) {
    // A character of several bytes (UTF-8): its continuation bytes go with it.
    for (std::optional<Key> more = followers.Take(); more; more = followers.Take()) {
      if (!IsByte(*more, 0x80, 0xBF)) {
        followers.PutBack();
        break;
      }
    }
    return keys::kOther;
  }
  if (IsByte(key, 0, 255)) return keys::Alt(key);
  return keys::kOther; // Escape before a function or cursor key
}

} // namespace vitraro
