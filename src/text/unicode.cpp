#include "text/unicode.h"

namespace vitraro {

std::optional<ByteOrder> Utf16Mark(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return ByteOrder::LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) return ByteOrder::BigEndian;
  return std::nullopt;
}

void ForEachUtf16Character(std::string_view units, ByteOrder order,
                           const std::function<void(const Utf16Character&)>& each) {
  const auto unit = [&](std::size_t i) -> char32_t {
    const char32_t a = static_cast<unsigned char>(units[i]), b = static_cast<unsigned char>(units[i + 1]);
    return order == ByteOrder::BigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  const auto isHigh = [](char32_t u) { return u >= 0xD800 && u < 0xDC00; };
  const auto isLow = [](char32_t u) { return u >= 0xDC00 && u < 0xE000; };
  const std::size_t end = units.size() - units.size() % 2;
  for (std::size_t i = 0; i < end; i += 2) {
    const char32_t code = unit(i);
    if (isHigh(code) && i + 2 < end && isLow(unit(i + 2))) {
      each({0x10000 + ((code - 0xD800) << 10) + (unit(i + 2) - 0xDC00), i, false});
      i += 2;
    } else {
      each({code, i, isHigh(code) || isLow(code)});
    }
  }
}

std::size_t Utf8Length(char lead) {
  const auto c = static_cast<unsigned char>(lead);
  return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

void AppendUtf8(std::string& text, char32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool ForEachUtf8Character(std::string_view text, const std::function<void(char32_t)>& each) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    // The sequence's length and the least code it may carry (shorter forms
    // of smaller codes are overlong).
    const std::size_t length = lead < 0x80   ? 1
                               : lead < 0xC2 ? 0
                               : lead < 0xE0 ? 2
                               : lead < 0xF0 ? 3
                               : lead < 0xF5 ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      code = code << 6 | (byte(i + k) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    each(code);
    i += length;
  }
  return true;
}

namespace {

// What a lead byte opens: the length of its UTF-8 sequence and the range its
// second byte lies in, which rules out the overlong forms, the surrogates and
// the codes beyond U+10FFFF; a length of 0 for a byte that opens none (a
// continuation byte, C0, C1, F5 to FF).
struct Utf8Lead {
  std::size_t length;
  unsigned low, high;
};

Utf8Lead LeadOf(unsigned lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead < 0xC2) return {0, 0, 0};
  if (lead < 0xE0) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead < 0xF0) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead < 0xF4) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

} // namespace

std::string ReplacingBadUtf8(std::string_view text) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Lead lead = LeadOf(byte(i));
    // The bytes of the sequence that are as they should be.
    std::size_t k = 1;
    for (; k < lead.length && i + k < text.size(); ++k) {
      const unsigned low = k == 1 ? lead.low : 0x80, high = k == 1 ? lead.high : 0xBF;
      if (byte(i + k) < low || byte(i + k) > high) break;
    }
    if (lead.length != 0 && k == lead.length)
      out.append(text.substr(i, k));
    else
      AppendUtf8(out, U'\uFFFD');
    i += k;
  }
  return out;
}

std::string Latin1AsUtf8(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) AppendUtf8(text, static_cast<unsigned char>(c));
  return text;
}

} // namespace vitraro
