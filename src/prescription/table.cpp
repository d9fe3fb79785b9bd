#include "prescription/table.h"

#include "text/decoded_text.h"

namespace vitraro {

std::string WriteJsonTable(const Prescription& p, const LengthUnit& unit);
std::string WriteCsvTable(const Prescription& p, const LengthUnit& unit);
Prescription ReadJsonTable(std::string_view text, std::span<const Glass> user);
Prescription ReadCsvTable(std::string_view text, std::span<const Glass> user);

std::string WriteTable(const Prescription& p, TableFormat format, const std::optional<LengthUnit>& given) {
  const LengthUnit unit = given ? *given : p.unit.value_or(LengthUnits().front());
  return format == TableFormat::Json ? WriteJsonTable(p, unit) : WriteCsvTable(p, unit);
}

Prescription ReadTable(std::string_view bytes, std::span<const Glass> user) {
  const std::string text = DecodedText(bytes, {UserErrorKind::Table, "a table"});
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string_view::npos && (text[first] == '{' || text[first] == '[')) return ReadJsonTable(text, user);
  return ReadCsvTable(text, user);
}

} // namespace vitraro
