// Glasses found by name, and the names nearest a name no glass answers to.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <numeric>
#include <optional>

#include "glasses/dialogue_glasses.h"
#include "glasses/glass.h"

namespace vitraro {

namespace {

// Upper case, without blanks and hyphens.
std::string Key(std::string_view name) {
  std::string key;
  for (char ch : name)
    if (ch != ' ' && ch != '-' && ch != '\t') key += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return key;
}

// The key without a maker's prefix: one or two letters and a hyphen that
// open the name ("N-BK7", "S-BSL7", "H-K9L").
std::string Stem(std::string_view name) {
  const std::size_t hyphen = name.find('-');
  const bool prefixed = (hyphen == 1 || hyphen == 2) &&
                        std::all_of(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(hyphen),
                                    [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; });
  return Key(prefixed ? name.substr(hyphen + 1) : name);
}

// "ND/VD" of two numbers in the ranges of optical glasses; two numbers
// outside them are refused naming the one that is, rather than searched for
// as a name.
std::optional<Glass> ModelOfName(std::string_view name) {
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  double nd = 0, vd = 0;
  const char* end = name.data() + name.size();
  const auto first = std::from_chars(name.data(), name.data() + slash, nd);
  const auto second = std::from_chars(name.data() + slash + 1, end, vd);
  if (first.ec != std::errc() || first.ptr != name.data() + slash || second.ec != std::errc() || second.ptr != end)
    return std::nullopt;
  const std::string quoted = "the model glass \"" + std::string(name) + "\" has ";
  const std::string ranges = ": a model glass is ND/VD with nd above 1 and below 3, vd above 5 and below 150";
  if (!(nd > 1 && nd < 3))
    throw UserError(UserErrorKind::Glass, quoted + "nd " + std::string(name.substr(0, slash)) + ranges);
  if (!(vd > 5 && vd < 150))
    throw UserError(UserErrorKind::Glass, quoted + "vd " + std::string(name.substr(slash + 1)) + ranges);
  Glass g = ModelGlass(nd, vd);
  g.name = name;
  return g;
}

// Every glass a name may stand for, in the order of the search.
std::vector<std::span<const Glass>> Lists(std::span<const Glass> user) {
  return {DialogueGlasses(), user, ShippedGlasses()};
}

// The edits (insertions, deletions, substitutions) that make a of b.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

} // namespace

Glass FindGlass(std::string_view name, std::span<const Glass> user) {
  const std::string key = Key(name);
  const std::string stem = Stem(name);
  // In the lists in order, first by the name itself, then by its stem.
  const auto search = [&](const std::vector<std::span<const Glass>>& lists) -> std::optional<Glass> {
    for (const auto& list : lists)
      for (const Glass& g : list)
        if (Key(g.name) == key) return g;
    for (const auto& list : lists)
      for (const Glass& g : list)
        if (Stem(g.name) == stem) return g;
    return std::nullopt;
  };
  // The user's catalogues come first: a glass of theirs answers to its name
  // before any of the program's (their own BK7 before the dialogue's BK 7).
  if (std::optional<Glass> g = search({user})) return *g;
  if (const int choice = DialogueGlassChoice(name)) return DialogueGlasses()[static_cast<std::size_t>(choice - 1)];
  if (std::optional<Glass> model = ModelOfName(name)) return *model;
  if (std::optional<Glass> g = search({DialogueGlasses(), ShippedGlasses()})) return *g;
  std::string message = "unknown glass \"" + std::string(name) + "\"";
  const std::vector<std::string> nearest = NearestGlassNames(name, user);
  for (std::size_t i = 0; i < nearest.size(); ++i) message += (i == 0 ? "; the nearest are " : ", ") + nearest[i];
  throw UserError(UserErrorKind::Glass, message);
}

std::vector<std::string> NearestGlassNames(std::string_view name, std::span<const Glass> user, std::size_t count) {
  struct Candidate {
    std::size_t distance;
    std::size_t order;
    const Glass* glass;
  };
  const std::string key = Key(name), stem = Stem(name);
  std::vector<Candidate> candidates;
  for (const auto& list : Lists(user))
    for (const Glass& g : list) {
      const std::size_t d = std::min(Distance(key, Key(g.name)), Distance(stem, Stem(g.name)));
      candidates.push_back({d, candidates.size(), &g});
    }
  const std::size_t n = std::min(count, candidates.size());
  std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(n), candidates.end(),
                    [](const Candidate& a, const Candidate& b) {
                      return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
                    });
  std::vector<std::string> names;
  for (std::size_t i = 0; i < n; ++i) names.push_back(candidates[i].glass->name);
  return names;
}

} // namespace vitraro
