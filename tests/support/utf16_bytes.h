// UTF-16 bytes as a file holds them, for the tests of the readers of such
// files: the byte-order mark, then each code unit in that byte order.
#pragma once

#include <string>
#include <string_view>

#include "text/unicode.h"

namespace vitraro::testing {

// The code units (a lone surrogate among them if the test wants one) after
// the byte-order mark.
inline std::string Utf16Bytes(std::u16string_view units, ByteOrder order) {
  std::string bytes = order == ByteOrder::LittleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t u : units) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    bytes += order == ByteOrder::LittleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

// ASCII text after the byte-order mark, each of its bytes a code unit.
inline std::string Utf16Bytes(std::string_view ascii, ByteOrder order) {
  std::u16string units;
  for (const char c : ascii) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  return Utf16Bytes(units, order);
}

} // namespace vitraro::testing
