// UTF-16 read character by character, and characters written as UTF-8.
#include "text/unicode.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vitraro {
namespace {

using namespace std::string_literals;

TEST(Unicode, TheMarkNamesTheByteOrder) {
  const struct {
    std::string bytes;
    std::optional<ByteOrder> order;
  } cases[] = {
      {"\xFF\xFE", ByteOrder::LittleEndian},
      {"\xFF\xFEz\0"s, ByteOrder::LittleEndian},
      {"\xFE\xFF\0z"s, ByteOrder::BigEndian},
      {"\xEF\xBB\xBFz", std::nullopt},
      {"\xFF", std::nullopt},
      {"", std::nullopt},
      {"z\xFF\xFE", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16Mark(c.bytes), c.order) << c.bytes;
}

// Each character as its code, its offset and whether it is a lone surrogate.
std::string Characters(std::string_view units, ByteOrder order) {
  std::string out;
  ForEachUtf16Character(units, order, [&](const Utf16Character& c) {
    out += std::to_string(c.code) + "@" + std::to_string(c.offset) + (c.lone ? " lone" : "") + ";";
  });
  return out;
}

TEST(Unicode, Utf16CharactersInEitherByteOrder) {
  const struct {
    std::string little; // the units little-endian; each pair of bytes swapped, big-endian
    const char* characters;
  } cases[] = {
      {"", ""},
      {"z\0\xE9\0"s, "122@0;233@2;"},
      {"\0\0"s, "0@0;"},
      {"\xAC\x20", "8364@0;"},                          // U+20AC
      {"\x3D\xD8\0\xDE"s, "128512@0;"},                 // U+1F600, D83D DE00
      {"\xFF\xDB\xFF\xDF", "1114111@0;"},               // U+10FFFF, DBFF DFFF
      {"\0\xD8"s, "55296@0 lone;"},                     // a high surrogate last
      {"\0\xD8z\0"s, "55296@0 lone;122@2;"},            // one before no low one
      {"\0\xD8\0\xD8\0\xDC"s, "55296@0 lone;65536@2;"}, // the second one paired
      {"\0\xDC\0\xD8"s, "56320@0 lone;55296@2 lone;"},  // a low one first
      {"z\0y"s, "122@0;"},                              // an odd last byte is no unit
  };
  for (const auto& c : cases) {
    std::string big = c.little;
    for (std::size_t i = 0; i + 1 < big.size(); i += 2) std::swap(big[i], big[i + 1]);
    EXPECT_EQ(Characters(c.little, ByteOrder::LittleEndian), c.characters) << c.characters;
    EXPECT_EQ(Characters(big, ByteOrder::BigEndian), c.characters) << c.characters;
  }
}

TEST(Unicode, TheLeadByteGivesTheLengthOfAUtf8Character) {
  const struct {
    char lead;
    std::size_t length;
  } cases[] = {{'\0', 1},   {'z', 1},    {'\x7F', 1}, {'\x80', 1}, {'\xBF', 1}, {'\xC2', 2},
               {'\xDF', 2}, {'\xE2', 3}, {'\xEF', 3}, {'\xF0', 4}, {'\xF4', 4}};
  for (const auto& c : cases) EXPECT_EQ(Utf8Length(c.lead), c.length) << static_cast<int>(c.lead);
}

TEST(Unicode, Utf8OfEachLengthAtItsBounds) {
  const struct {
    char32_t code;
    std::string utf8;
  } cases[] = {
      {0, "\0"s},
      {0x7A, "z"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2800, "\xE2\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    std::string text = "x";
    AppendUtf8(text, c.code);
    EXPECT_EQ(text, "x" + c.utf8) << static_cast<unsigned long>(c.code);
  }
}

// Each character's code, then "!" where the text stops being UTF-8.
std::string Utf8Characters(std::string_view text) {
  std::string out;
  const bool whole = ForEachUtf8Character(text, [&](char32_t c) { out += std::to_string(c) + ";"; });
  return whole ? out : out + "!";
}

TEST(Unicode, Utf8ReadAndCheckedCharacterByCharacter) {
  const struct {
    std::string text;
    const char* characters;
  } cases[] = {
      {"", ""},
      {"z\0"s, "122;0;"},
      {"\xC3\x98"
       "18",
       "216;49;56;"},                                    // Ø
      {"\xE2\x82\xAC\xF4\x8F\xBF\xBF", "8364;1114111;"}, // U+20AC, U+10FFFF
      {"z\xD8"
       "18",
       "122;!"},                 // Latin-1 Ø: a lead byte without its continuation
      {"\x80", "!"},             // a stray continuation byte
      {"\xE2\x82", "!"},         // cut short
      {"\xC0\xAF", "!"},         // overlong '/'
      {"\xE0\x80\xAF", "!"},     // overlong again
      {"\xF0\x8F\xBF\xBF", "!"}, // overlong U+FFFF
      {"\xED\xA0\x80", "!"},     // a surrogate
      {"\xF4\x90\x80\x80", "!"}, // beyond U+10FFFF
      {"\xF5\x80\x80\x80", "!"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8Characters(c.text), c.characters) << c.characters;
}

TEST(Unicode, Latin1BytesAsUtf8) {
  EXPECT_EQ(Latin1AsUtf8("AL1815-C \xD8"
                         "18 mm, 10\xB0 \xB5m\x7F\x80\xFF"),
            "AL1815-C \xC3\x98"
            "18 mm, 10\xC2\xB0 \xC2\xB5m\x7F\xC2\x80\xC3\xBF");
  EXPECT_EQ(Latin1AsUtf8(""), "");
}

// Each maximal part that opens a character without completing it, and each
// byte that opens none, is one U+FFFD; well-formed text stays as it is.
TEST(Unicode, WhatIsNotUtf8IsReplaced) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string text, replaced;
  } cases[] = {
      {"", ""},
      {"plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"lens\xFF.txt", "lens" + r + ".txt"},
      {"a\xE2\x82z", "a" + r + "z"},       // cut short: one
      {"a\xF0\x9F\x98", "a" + r},          // cut short at the end
      {"\x80\x80", r + r},                 // continuation bytes alone
      {"\xC0\xAF", r + r},                 // an overlong '/'
      {"\xE0\x80\x80", r + r + r},         // an overlong NUL
      {"\xED\xA0\x80", r + r + r},         // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
      {"\xF5z", r + "z"},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}, // U+FFFD itself
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplacingBadUtf8(c.text), c.replaced) << c.text;
    EXPECT_TRUE(ForEachUtf8Character(ReplacingBadUtf8(c.text), [](char32_t) {})) << c.text;
  }
}

} // namespace
} // namespace vitraro
