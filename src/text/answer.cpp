#include "text/answer.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "text/number_text.h"
#include "model/run_time_error.h"

namespace vitraro {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
  return pos;
}

// A number as read from the text, before it is given a kind.
//   decimal form: value = (-1 if negative) * digits * 10^exponent, where
//                 digits has neither leading nor trailing zeros ("" is zero);
//   radix form (&H, &O, &): value = hex digits, leading zeros dropped.
struct ScannedNumber {
  bool found = false; // the text starts with a number (sign, digit, point or &)
  bool negative = false;
  bool radix = false;
  std::string digits;
  std::int64_t exponent = 0;
  char mark = 0; // '!', '#', '%', '&' or 0
  std::size_t end = 0; // first position after the number and the blanks behind it
};

// Octal digits rewritten as hexadecimal digits of the same value.
std::string OctalToHex(std::string_view octal) {
  std::string bits;
  for (char c : octal) {
    int d = c - '0';
    bits += (d & 4) ? '1' : '0';
    bits += (d & 2) ? '1' : '0';
    bits += (d & 1) ? '1' : '0';
  }
  bits.insert(0, (4 - bits.size() % 4) % 4, '0');
  std::string hex;
  for (std::size_t i = 0; i < bits.size(); i += 4) {
    int v = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
    hex += "0123456789ABCDEF"[v];
  }
  return hex;
}

void DropLeadingZeros(std::string& digits) {
  std::size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() : first);
}

// Reads the number syntax from pos as far as it goes. Blanks and tabs between
// the characters of a number belong to it and are skipped.
ScannedNumber ScanNumber(std::string_view text, std::size_t pos) {
  ScannedNumber n;
  pos = SkipBlanks(text, pos);
  auto at = [&](std::size_t p) { return p < text.size() ? text[p] : '\0'; };
  auto next = [&] { pos = SkipBlanks(text, pos + 1); };

  char c = at(pos);
  if (c == '&') {
    n.found = true;
    n.radix = true;
    next();
    std::string raw;
    if (Upper(at(pos)) == 'H') {
      next();
      while (IsHexDigit(at(pos))) {
        raw += Upper(at(pos));
        next();
      }
    } else {
      if (Upper(at(pos)) == 'O') next();
      while (IsOctalDigit(at(pos))) {
        raw += at(pos);
        next();
      }
      raw = OctalToHex(raw);
    }
    DropLeadingZeros(raw);
    n.digits = raw;
  } else if (c == '+' || c == '-' || c == '.' || IsDigit(c)) {
    n.found = true;
    if (c == '+' || c == '-') {
      n.negative = c == '-';
      next();
    }
    std::string mantissa;
    std::int64_t fraction_digits = 0;
    bool point = false;
    for (;;) {
      char d = at(pos);
      if (IsDigit(d)) {
        mantissa += d;
        if (point) ++fraction_digits;
      } else if (d == '.' && !point) {
        point = true;
      } else {
        break;
      }
      next();
    }
    // The exponent; an exponent letter without digits counts as exponent 0.
    std::int64_t exponent = 0;
    char letter = Upper(at(pos));
    if (letter == 'E' || letter == 'D') {
      next();
      bool exponent_negative = false;
      if (at(pos) == '+' || at(pos) == '-') {
        exponent_negative = at(pos) == '-';
        next();
      }
      // Saturate far beyond any kind's range; the value is then 0 or too large either way.
      constexpr std::int64_t kExponentCap = 1'000'000'000'000;
      while (IsDigit(at(pos))) {
        if (exponent < kExponentCap) exponent = exponent * 10 + (at(pos) - '0');
        next();
      }
      if (exponent_negative) exponent = -exponent;
    }
    DropLeadingZeros(mantissa);
    std::size_t last = mantissa.find_last_not_of('0');
    std::size_t trailing = last == std::string::npos ? 0 : mantissa.size() - 1 - last;
    if (last == std::string::npos) mantissa.clear();
    mantissa.resize(mantissa.size() - trailing);
    n.digits = mantissa;
    n.exponent = mantissa.empty() ? 0 : exponent - fraction_digits + static_cast<std::int64_t>(trailing);
  } else {
    n.end = pos;
    return n;
  }

  char m = at(pos);
  if (m == '!' || m == '#' || m == '%' || m == '&') {
    n.mark = m;
    next();
  }
  n.end = pos;
  return n;
}

// The whole number nearest to the scanned value (a half going to the even
// one), and whether the value was whole already. Empty when its magnitude is
// beyond 10^15, far outside every whole-number range asked for.
struct Whole {
  std::int64_t value = 0;
  bool exact = true;
};

std::optional<Whole> NearestWhole(const ScannedNumber& n) {
  Whole w;
  const auto count = static_cast<std::int64_t>(n.digits.size());
  if (n.radix) {
    if (count > 12) return std::nullopt;
    for (char c : n.digits) w.value = w.value * 16 + (IsDigit(c) ? c - '0' : c - 'A' + 10);
    return w;
  }
  if (count == 0) return w;
  const std::int64_t whole_digits = count + n.exponent;
  if (whole_digits > 15) return std::nullopt;
  if (n.exponent >= 0) {
    for (char c : n.digits) w.value = w.value * 10 + (c - '0');
    for (std::int64_t i = 0; i < n.exponent; ++i) w.value *= 10;
  } else {
    // The digits are stripped of trailing zeros, so a negative exponent means
    // a fractional part that is not zero.
    w.exact = false;
    for (std::int64_t i = 0; i < whole_digits; ++i) w.value = w.value * 10 + (n.digits[i] - '0');
    char first_fraction = whole_digits >= 0 ? n.digits[whole_digits] : '0';
    bool more = whole_digits >= 0 && count > whole_digits + 1;
    if (first_fraction > '5' || (first_fraction == '5' && (more || w.value % 2 == 1))) ++w.value;
  }
  if (n.negative) w.value = -w.value;
  return w;
}

// The value of the number text of the largest finite T.
template <typename T>
long double LargestText() {
  static const long double largest = [] {
    std::string text = DigitText(std::numeric_limits<T>::max());
    for (char& c : text)
      if (c == 'D' || c == 'E') c = 'e';
    return std::strtold(text.c_str(), nullptr);
  }();
  return largest;
}

// The scanned value rounded once to the nearest T; empty when its magnitude is
// too large for T. A value too small for T becomes the nearest denormal or zero.
template <typename T>
std::optional<T> NearestFloat(const ScannedNumber& n) {
  if (n.digits.empty()) return n.negative ? -T(0) : T(0);
  std::string text = n.digits;
  std::chars_format format = std::chars_format::hex;
  if (!n.radix) {
    text += 'e';
    text += std::to_string(n.exponent);
    format = std::chars_format::scientific;
  }
  T value{};
  auto result = std::from_chars(text.data(), text.data() + text.size(), value, format);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range either way: tell a value too large from one too small by
    // its decimal magnitude (a whole radix number is never too small).
    bool too_large = n.radix || static_cast<std::int64_t>(n.digits.size()) - 1 + n.exponent > 0;
    if (too_large) {
      // The number text of the largest value rounds up past it
      // (1.797693134862316D+308): such a text, as written to a design file,
      // still reads back to the largest value.
      if (n.radix || std::strtold(text.c_str(), nullptr) > LargestText<T>()) return std::nullopt;
      value = std::numeric_limits<T>::max();
      return n.negative ? -value : value;
    }
    value = T(0);
  } else if (result.ec != std::errc{}) {
    throw std::logic_error("number text not converted: " + text);
  }
  return n.negative ? -value : value;
}

// The scanned number as a value of the kind asked; false when its magnitude is
// too large for the kind.
bool ToValue(const ScannedNumber& n, ValueKind kind, Value& out) {
  switch (kind) {
    case ValueKind::Single: {
      auto v = NearestFloat<Single>(n);
      if (!v) return false;
      out = *v;
      return true;
    }
    case ValueKind::Double: {
      auto v = NearestFloat<Double>(n);
      if (!v) return false;
      out = *v;
      return true;
    }
    case ValueKind::Integer: {
      auto w = NearestWhole(n);
      if (!w || w->value < std::numeric_limits<Integer>::min() || w->value > std::numeric_limits<Integer>::max())
        return false;
      out = static_cast<Integer>(w->value);
      return true;
    }
    case ValueKind::Text:
      break;
  }
  throw std::logic_error("a number asked as text");
}

// "%" asks for a whole number of 16 bits, "&" for one of 32 bits.
bool MarkHolds(const ScannedNumber& n) {
  if (n.mark != '%' && n.mark != '&') return true;
  auto w = NearestWhole(n);
  if (!w || !w->exact) return false;
  if (n.mark == '%') return w->value >= INT16_MIN && w->value <= INT16_MAX;
  return w->value >= INT32_MIN && w->value <= INT32_MAX;
}

Value Zero(ValueKind kind) {
  switch (kind) {
    case ValueKind::Single: return Single{0};
    case ValueKind::Double: return Double{0};
    case ValueKind::Integer: return Integer{0};
    case ValueKind::Text: break;
  }
  return std::string{};
}

// One field of an answer, read but not yet given its kind.
struct Field {
  bool empty = false;
  ScannedNumber number;
  std::string text;
};

} // namespace

ParsedAnswer ParseAnswer(std::string_view line, std::span<const ValueKind> kinds) {
  ParsedAnswer refused;
  std::vector<Field> fields;
  std::size_t pos = 0;

  // First the form of the whole answer: fields, commas, nothing behind the last.
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const bool last = i + 1 == kinds.size();
    Field field;
    pos = SkipBlanks(line, pos);
    if (kinds[i] == ValueKind::Text) {
      if (pos < line.size() && line[pos] == '"') {
        std::size_t close = line.find('"', pos + 1);
        std::size_t stop = close == std::string_view::npos ? line.size() : close;
        field.text = std::string(line.substr(pos + 1, stop - pos - 1));
        pos = close == std::string_view::npos ? line.size() : close + 1;
      } else {
        std::size_t stop = line.find(',', pos);
        if (stop == std::string_view::npos) stop = line.size();
        field.empty = stop == pos;
        std::string_view text = line.substr(pos, stop - pos);
        std::size_t kept = text.find_last_not_of(" \t");
        field.text = std::string(text.substr(0, kept == std::string_view::npos ? 0 : kept + 1));
        pos = stop;
      }
    } else if (pos == line.size() || line[pos] == ',') {
      field.empty = true;
    } else {
      field.number = ScanNumber(line, pos);
      if (!field.number.found) return refused;
      pos = field.number.end;
    }
    // With more than one value asked, the last field may not be left empty.
    if (field.empty && last && kinds.size() > 1) return refused;
    pos = SkipBlanks(line, pos);
    if (last) {
      if (pos != line.size()) return refused;
    } else {
      if (pos == line.size() || line[pos] != ',') return refused;
      ++pos;
    }
    fields.push_back(std::move(field));
  }

  // Then the values, from left to right.
  ParsedAnswer answer;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const Field& field = fields[i];
    Value value;
    if (kinds[i] == ValueKind::Text) {
      value = field.text;
    } else if (field.empty) {
      value = Zero(kinds[i]);
    } else {
      if (!MarkHolds(field.number)) {
        refused.message = "Type mismatch";
        return refused;
      }
      if (!ToValue(field.number, kinds[i], value)) {
        refused.message = "Overflow";
        return refused;
      }
    }
    answer.values.push_back(std::move(value));
  }
  answer.accepted = true;
  return answer;
}

Value LeadingNumber(std::string_view text, ValueKind kind) {
  if (kind == ValueKind::Text) throw std::logic_error("LeadingNumber asked for a text");
  ScannedNumber n = ScanNumber(text, 0);
  if (!n.found) return Zero(kind);
  Value value;
  if (!ToValue(n, kind, value)) throw RunTimeError("Overflow");
  return value;
}

} // namespace vitraro
