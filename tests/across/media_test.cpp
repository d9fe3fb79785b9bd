#include "prescription/media.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "dialogue/media.h"
#include "glasses/glass.h"
#include "glasses/preset_wavelengths.h"
#include "support/dialogue.h"
#include "support/user_errors.h"
#include "text/number_text.h"

namespace vitraro {
namespace {

// The presets' names give the indices the dialogue's media menu stores:
// choice 3 of the index menu (the input medium), then 1 Air, 2 Vacuum or
// 3 Water, at every wavelength.
class MediumPresetTest : public testing::DialogueTest {};

TEST_F(MediumPresetTest, ThePresetsAreTheMediaMenus) {
  const std::vector<Double> wavelengths = {PresetWavelength(1), PresetWavelength(2), PresetWavelength(3)};
  ASSERT_EQ(MediumPresets().size(), 3u);
  for (int choice = 1; choice <= 3; ++choice) {
    SizeNewDesign(d, 1, 3);
    keys.Answer({"3", std::to_string(choice)});
    ChooseIndexToSet(s);
    const MediumPreset& preset = MediumPresets()[static_cast<std::size_t>(choice - 1)];
    const Medium named = NamedMedium(preset.name, wavelengths);
    for (long w = 1; w <= 3; ++w) EXPECT_EQ(named.index[static_cast<std::size_t>(w - 1)], d.RefractiveIndex(0, w));
    EXPECT_EQ(NameOf(named.index, wavelengths), preset.name);
  }
}

TEST(MediumNames, AGlassIsNamedOnlyWhenItGivesEveryIndex) {
  const std::vector<Double> wavelengths = {486.1e-9, 587.6e-9, 656.3e-9};
  const Medium bk7 = NamedMedium("n-bk7", wavelengths);
  EXPECT_EQ(bk7.name, "N-BK7");
  EXPECT_NEAR(bk7.index[1], 1.5168, 2e-5); // nd of SCHOTT's catalogue
  EXPECT_EQ(NameOf(bk7.index, wavelengths), "N-BK7");
  std::vector<Double> other = bk7.index;
  other[2] = 1.5143;
  EXPECT_EQ(NameOf(other, wavelengths), std::nullopt);
  EXPECT_EQ(NameOf({1.5, 1.5, 1.5}, wavelengths), std::nullopt);
  // The dialogue's glass before a maker's of a like name.
  EXPECT_EQ(NameOf(NamedMedium("BK7", wavelengths).index, wavelengths), "BK 7");
  EXPECT_EQ(testing::KindRaised([&] { NamedMedium("N-BK7", {5e-6}); }),
            UserErrorKind::Prescription); // beyond its formula's range
  EXPECT_EQ(testing::KindRaised([&] { NamedMedium("no such glass", wavelengths); }), UserErrorKind::Glass);
}

// A shipped glass's indices are named by the first glass of the catalogue's
// order whose indices a design file writes with the same digits: the glass
// itself, or one before it that a maker lists under another name with the
// same formula. The expected name is found the long way, writing every
// candidate's indices; every seventh glass is tried.
TEST(MediumNames, AShippedGlassIsNamedByTheFirstThatWritesItsIndices) {
  const std::vector<Double> wavelengths = {486.1e-9, 587.6e-9, 656.3e-9};
  auto indices = [&](const Glass& g) {
    std::vector<Double> n;
    for (Double w : wavelengths) n.push_back(IndexAt(g, w));
    return n;
  };
  auto written = [](const std::vector<Double>& n) {
    std::string text;
    for (Double x : n) text += WriteForm(x) + " ";
    return text;
  };
  std::vector<std::string> catalogue;
  for (const Glass& g : ShippedGlasses()) catalogue.push_back(written(indices(g)));
  for (std::size_t i = 0; i < ShippedGlasses().size(); i += 7) {
    const Glass& g = ShippedGlasses()[i];
    SCOPED_TRACE(g.name);
    const std::size_t first = static_cast<std::size_t>(
        std::find(catalogue.begin(), catalogue.end(), catalogue[i]) - catalogue.begin());
    EXPECT_EQ(NameOf(indices(g), wavelengths), ShippedGlasses()[first].name);
  }
}

} // namespace
} // namespace vitraro
