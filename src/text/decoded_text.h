// The text of a file's bytes, whatever encoding the program that wrote it
// chose: every reader of outside text (lens files, JSON and CSV tables,
// catalogues) decodes its bytes here first, so a byte-order mark, UTF-16 of
// either order and Latin-1 read the same everywhere.
#pragma once

#include <string>
#include <string_view>

#include "model/user_error.h"

namespace vitraro {

// How the bytes were written.
enum class TextEncoding {
  Utf8,             // UTF-8 without a mark (ASCII among it)
  Utf8Marked,       // UTF-8 after its byte-order mark EF BB BF
  Utf16LittleEndian, // after its mark FF FE, or plainly UTF-16 without one
  Utf16BigEndian,   // after its mark FE FF, or plainly UTF-16 without one
  Latin1,           // bytes that are not UTF-8: ISO 8859-1, each byte a character
};

// The encoding's name as a message gives it: "UTF-8", "UTF-8 with a
// byte-order mark", "UTF-16 LE", "UTF-16 BE", "Latin-1".
std::string_view EncodingName(TextEncoding encoding);

// The encoding the bytes are read in, by their first bytes and their
// content: a UTF-16 mark (FF FE, FE FF), a UTF-8 mark, UTF-16 without a mark
// where the bytes plainly are (an even number of them, every second one 0
// and the others not: an ASCII or Latin-1 text in two-byte units), UTF-8
// where they are well-formed after any mark, else Latin-1 (a UTF-8 mark
// before them dropped all the same). The bytes are not checked
// further: DecodedText refuses what does not read.
TextEncoding EncodingOf(std::string_view bytes);

// Who refuses bytes that do not read as text: the kind of the UserError
// and what the file should have been ("a lens file", "a table"), for the
// message.
struct TextReader {
  UserErrorKind kind = UserErrorKind::Command;
  std::string_view what = "a text file";
};

// The bytes as UTF-8 text without a byte-order mark, in the encoding
// EncodingOf names. Refused with a UserError of the reader's kind, the
// message naming the byte (counted from 0, a mark included):
//   "is UTF-16 of an odd number of bytes: the file is cut short"
//   "is UTF-16 with a broken surrogate pair at byte 6"
//   "holds a NUL character at byte 4: it is not a lens file"
//   "holds a NUL byte at byte 7: it is not a lens file (a UTF-16 file needs
//    its byte-order mark)" (bytes counted from 1 in 8-bit text)
std::string DecodedText(std::string_view bytes, const TextReader& reader = {});

} // namespace vitraro
