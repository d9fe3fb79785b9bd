#include "text/decoded_text.h"

#include <optional>

#include "text/unicode.h"

namespace vitraro {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The byte order of UTF-16 without a mark, where the bytes plainly are:
// an even number of them, the high byte of every unit 0 and the low byte
// not, so that each unit is a character from U+0001 to U+00FF. Text of
// 8-bit characters holds no NUL, so no 8-bit file reads so by chance.
std::optional<ByteOrder> PlainUtf16(std::string_view bytes) {
  if (bytes.empty() || bytes.size() % 2 != 0) return std::nullopt;
  for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
    const std::size_t low = order == ByteOrder::LittleEndian ? 0 : 1;
    bool plain = true;
    for (std::size_t i = 0; plain && i < bytes.size(); i += 2)
      plain = bytes[i + low] != '\0' && bytes[i + 1 - low] == '\0';
    if (plain) return order;
  }
  return std::nullopt;
}

ByteOrder OrderOf(TextEncoding encoding) {
  return encoding == TextEncoding::Utf16LittleEndian ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
}

[[noreturn]] void Refuse(const TextReader& reader, const std::string& message) {
  throw UserError(reader.kind, message);
}

// UTF-16 code units as UTF-8; `first` is the byte among the file's where the
// units begin (2 after a mark), for the message.
std::string FromUtf16(std::string_view units, ByteOrder order, std::size_t first, const TextReader& reader) {
  if (units.size() % 2 != 0) Refuse(reader, "is UTF-16 of an odd number of bytes: the file is cut short");
  std::string out;
  out.reserve(units.size() / 2);
  ForEachUtf16Character(units, order, [&](const Utf16Character& c) {
    if (c.lone) Refuse(reader, "is UTF-16 with a broken surrogate pair at byte " + std::to_string(c.offset + first));
    if (c.code == 0)
      Refuse(reader, "holds a NUL character at byte " + std::to_string(c.offset + first) + ": it is not " +
                         std::string(reader.what));
    AppendUtf8(out, c.code);
  });
  return out;
}

} // namespace

std::string_view EncodingName(TextEncoding encoding) {
  switch (encoding) {
  case TextEncoding::Utf8:
    return "UTF-8";
  case TextEncoding::Utf8Marked:
    return "UTF-8 with a byte-order mark";
  case TextEncoding::Utf16LittleEndian:
    return "UTF-16 LE";
  case TextEncoding::Utf16BigEndian:
    return "UTF-16 BE";
  case TextEncoding::Latin1:
    return "Latin-1";
  }
  return "UTF-8";
}

TextEncoding EncodingOf(std::string_view bytes) {
  std::optional<ByteOrder> order = Utf16Mark(bytes);
  if (!order) order = PlainUtf16(bytes);
  if (order) return *order == ByteOrder::LittleEndian ? TextEncoding::Utf16LittleEndian : TextEncoding::Utf16BigEndian;
  const bool marked = bytes.starts_with(kUtf8Mark);
  if (!ForEachUtf8Character(bytes.substr(marked ? kUtf8Mark.size() : 0), [](char32_t) {})) return TextEncoding::Latin1;
  return marked ? TextEncoding::Utf8Marked : TextEncoding::Utf8;
}

std::string DecodedText(std::string_view bytes, const TextReader& reader) {
  const TextEncoding encoding = EncodingOf(bytes);
  if (encoding == TextEncoding::Utf16LittleEndian || encoding == TextEncoding::Utf16BigEndian) {
    const std::size_t mark = Utf16Mark(bytes) ? 2 : 0;
    return FromUtf16(bytes.substr(mark), OrderOf(encoding), mark, reader);
  }
  // A mark before bytes that are not UTF-8 is dropped all the same.
  if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos)
    Refuse(reader, "holds a NUL byte at byte " + std::to_string(nul + 1) + ": it is not " + std::string(reader.what) +
                       " (a UTF-16 file needs its byte-order mark)");
  return encoding == TextEncoding::Latin1 ? Latin1AsUtf8(bytes) : std::string(bytes);
}

} // namespace vitraro
