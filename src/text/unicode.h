// Unicode text: the UTF-8 bytes of a character, UTF-8 read and checked, and
// Latin-1 and UTF-16 read for the readers of files that may come in them (the byte-order mark that opens such a
// file, the characters of its two-byte code units with each surrogate pair
// joined). What a reader makes of an odd byte or of a surrogate standing
// alone is the reader's own.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vitraro {

enum class ByteOrder { LittleEndian, BigEndian };

// The byte order that a UTF-16 byte-order mark opening the bytes names
// (FF FE little-endian, FE FF big-endian); none when they open otherwise.
std::optional<ByteOrder> Utf16Mark(std::string_view bytes);

// One character of UTF-16 text.
struct Utf16Character {
  char32_t code = 0;      // the character, or a lone surrogate's own unit
  std::size_t offset = 0; // where its first byte stands among the units
  bool lone = false;      // a surrogate that is not half of a pair
};

// Hands each character of the code units to `each`, first to last: a high
// surrogate followed by a low one is one character, any other surrogate is
// lone. An odd last byte is no unit and is passed over.
void ForEachUtf16Character(std::string_view units, ByteOrder order,
                           const std::function<void(const Utf16Character&)>& each);

// The number of bytes of the UTF-8 character that its lead byte opens: 4,
// 3 or 2 by its high bits, else 1 (ASCII, and a byte that opens none).
std::size_t Utf8Length(char lead);

// The UTF-8 bytes of the character (up to U+10FFFF) appended to the text.
void AppendUtf8(std::string& text, char32_t code);

// Hands each character of UTF-8 text to `each`, first to last, and says
// whether the whole text is well-formed UTF-8: false at the first bytes that
// are not (a stray continuation byte, a sequence cut short, an overlong form,
// a surrogate, a code beyond U+10FFFF), after the characters before them.
bool ForEachUtf8Character(std::string_view text, const std::function<void(char32_t)>& each);

// The text as well-formed UTF-8: each longest run of bytes that opens a
// character without completing it, and each byte that opens none, as one
// U+FFFD, the replacement the Unicode standard recommends (the JSON writer's
// too); well-formed text comes back as it is.
std::string ReplacingBadUtf8(std::string_view text);

// Latin-1 (ISO 8859-1) bytes as UTF-8: each byte the character of its value.
std::string Latin1AsUtf8(std::string_view bytes);

} // namespace vitraro
