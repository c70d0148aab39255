/*
 * Checks that dealing a new pile replaces the old stones and empties the cart while the load and
 * log texts stay, and that the weight formula covers 10 to 289 over evenly spaced fractions below
 * one.
 */
#include "logic/new_pile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "fakes.h"

namespace zorvadin {
namespace {

using testing::Form;

TEST(NewPileTest, EmptiesPileAndCartAndKeepsLoadAndLog) {
  Form f({0.25F});
  f.setPile({"1", "2"});
  f.form.List1[kCart].append("99");
  f.form.Text1[kLoad].setText("99");
  f.form.Text1[kLog].setText("log");
  f.form.Command1[kNewPile].setEnabled(false);  // never touched by the new pile
  NewPile(f.form);
  // The fake source yields 0.25, and 10 + 280 * 0.25 = 80 for each stone.
  EXPECT_EQ(f.form.List1[kPile].rows(), Rows(kPileSize, "80"));
  EXPECT_EQ(f.form.List1[kCart].count(), 0);
  EXPECT_EQ(f.form.Text1[kLoad].text(), "99");
  EXPECT_EQ(f.form.Text1[kLog].text(), "log");
  EXPECT_EQ(f.buttons(), "000011");
  EXPECT_EQ(f.random.seeds, 0);
}

TEST(StoneWeightTest, EveryFloatFractionGivesAWeightFrom10To289) {
  constexpr std::uint32_t kSteps = 1U << 24U;
  int lowest = 1000;
  int highest = 0;
  for (std::uint32_t k = 0; k < kSteps; ++k) {
    // Both k and 2^24 are exact as floats, so the quotient is exact too and stays below one.
    const int w = StoneWeight(static_cast<float>(k) / static_cast<float>(kSteps));
    lowest = std::min(lowest, w);
    highest = std::max(highest, w);
  }
  EXPECT_EQ(lowest, 10);
  EXPECT_EQ(highest, 289);
  EXPECT_EQ(StoneWeight(std::nextafter(1.0F, 0.0F)), 289);
}

}  // namespace
}  // namespace zorvadin
