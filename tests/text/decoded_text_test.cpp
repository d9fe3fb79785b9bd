#include "text/decoded_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vitraro {
namespace {

// The bytes of UTF-16 units in the order given, with the mark or without.
std::string Utf16(std::u16string_view units, bool little, bool mark) {
  std::string bytes = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (const char16_t u : units) {
    const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
    bytes += little ? low : high;
    bytes += little ? high : low;
  }
  return bytes;
}

// Each encoding a program writes text in, read as the same UTF-8 text, and
// said which it was.
TEST(DecodedText, ReadsEveryEncodingAsTheSameText) {
  const std::u16string csv = u"surface,radius (mm)\r\n1,50\r\n";
  const std::string text = "surface,radius (mm)\r\n1,50\r\n";
  const struct {
    std::string bytes, text;
    TextEncoding encoding;
  } cases[] = {
      {text, text, TextEncoding::Utf8},
      {"\xEF\xBB\xBF" + text, text, TextEncoding::Utf8Marked},
      {Utf16(csv, true, true), text, TextEncoding::Utf16LittleEndian},
      {Utf16(csv, false, true), text, TextEncoding::Utf16BigEndian},
      // Without its mark, where every second byte is 0 and the others are not.
      {Utf16(csv, true, false), text, TextEncoding::Utf16LittleEndian},
      {Utf16(csv, false, false), text, TextEncoding::Utf16BigEndian},
      {Utf16(u"N-BK7 \u00D818 mm", true, false), "N-BK7 \xC3\x98"
                                                 "18 mm",
       TextEncoding::Utf16LittleEndian},
      // Beyond the first plane after the mark: a surrogate pair is one character.
      {Utf16(u"A\xD83D\xDE00z\x00E9", false, true), "A\xF0\x9F\x98\x80z\xC3\xA9", TextEncoding::Utf16BigEndian},
      {"\xC3\x98"
       "18 mm",
       "\xC3\x98"
       "18 mm",
       TextEncoding::Utf8},
      {"\xD8"
       "18 mm, 10\xB0",
       "\xC3\x98"
       "18 mm, 10\xC2\xB0",
       TextEncoding::Latin1},
      {"\xEF\xBB\xBF\xD8", "\xC3\x98", TextEncoding::Latin1},
      {"", "", TextEncoding::Utf8},
      {"\xEF\xBB\xBF", "", TextEncoding::Utf8Marked},
      {"\xFF\xFE", "", TextEncoding::Utf16LittleEndian},
      // A one-byte text is not UTF-16, nor is 8-bit text with a byte 0 only here and there.
      {"A", "A", TextEncoding::Utf8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodingOf(c.bytes), c.encoding) << c.text;
    EXPECT_EQ(DecodedText(c.bytes), c.text) << EncodingName(c.encoding);
  }
  EXPECT_EQ(EncodingName(TextEncoding::Utf16LittleEndian), "UTF-16 LE");
  EXPECT_EQ(EncodingName(TextEncoding::Latin1), "Latin-1");
}

// Bytes that do not read as text are refused by the reader's kind and
// named as what it reads, at the byte where they break.
TEST(DecodedText, RefusesBrokenTextAtItsByteAsTheReaderNamesIt) {
  const struct {
    std::string bytes, message;
  } cases[] = {
      {"\xFF\xFE"
       "A",
       "is UTF-16 of an odd number of bytes: the file is cut short"},
      {Utf16(u"AB\xDC00", true, true), "is UTF-16 with a broken surrogate pair at byte 6"},
      {Utf16(u"A\xD800", false, true), "is UTF-16 with a broken surrogate pair at byte 4"},
      {Utf16(std::u16string(u"A\0B", 3), true, true), "holds a NUL character at byte 4: it is not a table"},
      // 8-bit text holding a byte 0 that is not plainly UTF-16: the zero
      // bytes not every second one, or a unit of 0 itself.
      {std::string("ab\0c", 4), "holds a NUL byte at byte 3: it is not a table (a UTF-16 file needs its byte-order mark)"},
      {std::string("A\0\0\0", 4), "holds a NUL byte at byte 2: it is not a table (a UTF-16 file needs its byte-order mark)"},
      {std::string("A\0B", 3), "holds a NUL byte at byte 2: it is not a table (a UTF-16 file needs its byte-order mark)"},
      {std::string("\xEF\xBB\xBFz\0", 5),
       "holds a NUL byte at byte 2: it is not a table (a UTF-16 file needs its byte-order mark)"},
  };
  for (const auto& c : cases) {
    try {
      DecodedText(c.bytes, {UserErrorKind::Table, "a table"});
      ADD_FAILURE() << c.message << ": not refused";
    } catch (const UserError& e) {
      EXPECT_EQ(e.Kind(), UserErrorKind::Table);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

} // namespace
} // namespace vitraro
