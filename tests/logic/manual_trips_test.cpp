/*
 * Trips put together by hand are played through button clicks, starting from a known pile in
 * manual mode. A stone moves from pile to cart and back, the load box follows the cart's weight,
 * and a commit turns both into one log line and empties them. The tests share the fixture's pile
 * of 200, 150, 100, 250 and 50, and since each move renumbers the rows, a row number means the
 * position at that moment.
 */
#include "logic/manual_trips.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "logic/handlers.h"
#include "logic/new_pile.h"

namespace zorvadin {
namespace {

using zorvadin::Rows;

// A model in manual mode with the given pile.
class ManualTripsTest : public ::testing::Test {
 protected:
  // The order matters: Form_Load deals its own pile, so the fixed one has to replace it
  // afterwards. The log text is put in first so that clearing it on the start click can be
  // noticed.
  void SetUp() override {
    f.form.Text1[kLog].setText("statement\r\n");
    Form_Load(f.form);
    f.setPile({"200", "150", "100", "250", "50"});
    Command1_Click(f.form, kStartManual);
  }
  // Selecting and clicking go together because a load click without a selected stone does nothing.
  void load(int pileRow) {
    f.form.List1[kPile].select(pileRow);
    Command1_Click(f.form, kLoadStone);
  }
  void unload(int cartRow) {
    f.form.List1[kCart].select(cartRow);
    Command1_Click(f.form, kUnloadStone);
  }
  [[nodiscard]] const Rows& pile() const { return f.form.List1[kPile].rows(); }
  [[nodiscard]] const Rows& cart() const { return f.form.List1[kCart].rows(); }
  [[nodiscard]] const std::string& loadText() const { return f.form.Text1[kLoad].text(); }
  [[nodiscard]] const std::string& log() const { return f.form.Text1[kLog].text(); }

  testing::Form f{{0.5F}};
};

TEST_F(ManualTripsTest, StartClearsTheLogAndSwitchesTheButtons) {
  EXPECT_EQ(log(), "");
  EXPECT_EQ(f.buttons(), "111100");
  EXPECT_TRUE(f.form.Text1[kCapacity].locked());
}

TEST_F(ManualTripsTest, LoadMovesTheSelectedStoneAndShowsTheLoad) {
  load(1);
  EXPECT_EQ(pile(), (Rows{"200", "100", "250", "50"}));
  EXPECT_EQ(cart(), (Rows{"150"}));
  // The cart selects the newest stone, so an unload click straight after a load takes that same
  // stone back.
  EXPECT_EQ(f.form.List1[kCart].selected(), 0);
  EXPECT_FALSE(f.form.List1[kPile].selected());
  EXPECT_EQ(loadText(), "150");
  load(0);
  EXPECT_EQ(cart(), (Rows{"150", "200"}));
  EXPECT_EQ(f.form.List1[kCart].selected(), 1);
  EXPECT_EQ(loadText(), "350");
}

TEST_F(ManualTripsTest, TwoLoadsInARowMoveOneStone) {
  load(0);
  // The first load left the pile without a selection, so this click finds no stone to move.
  Command1_Click(f.form, kLoadStone);
  EXPECT_EQ(cart(), (Rows{"200"}));
  EXPECT_EQ(pile().size(), 4U);
}

TEST_F(ManualTripsTest, UnloadReturnsTheStoneToTheEndOfThePile) {
  load(0);
  Command1_Click(f.form, kUnloadStone);  // the stone just loaded is selected
  EXPECT_EQ(pile(), (Rows{"150", "100", "250", "50", "200"}));
  EXPECT_EQ(cart(), Rows{});
  EXPECT_EQ(loadText(), "0");
  EXPECT_FALSE(f.form.List1[kCart].selected());
  Command1_Click(f.form, kUnloadStone);  // nothing selected: nothing happens
  EXPECT_EQ(pile().size(), 5U);
}

// "Товари" and "Нов курс" in each situation of manual mode.
TEST_F(ManualTripsTest, LoadAndCommitFollowTheCapacity) {
  load(0);  // 200
  load(0);  // 350
  EXPECT_EQ(f.buttons(), "111100");
  // The pile is now 100, 250, 50, so row 1 is the stone of 250.
  load(1);  // 350 + 250 = 600 > 500
  EXPECT_EQ(loadText(), "600");
  EXPECT_EQ(f.buttons(), "101000");
  unload(0);  // 400: both again
  EXPECT_EQ(f.buttons(), "111100");
  load(0);  // 400 + 100 = 500: an exact fit keeps both
  EXPECT_EQ(loadText(), "500");
  EXPECT_EQ(f.buttons(), "111100");
  Command1_Click(f.form, kCommitTrip);
  EXPECT_EQ(f.buttons(), "111100");
}

TEST_F(ManualTripsTest, UnloadEnablesBothEvenWhenStillOverTheCapacity) {
  // The box was locked when manual mode started, and a locked box refuses typing.
  f.form.Text1[kCapacity].setLocked(false);
  f.form.Text1[kCapacity].type("300");
  load(0);  // 200
  load(1);  // 200 + 100 = 300
  load(1);  // 200 + 100 + 250 = 550
  EXPECT_EQ(f.buttons(), "101000");
  // The cart holds 200, 100 and 250, so row 1 takes out 100. Unloading enables load and commit
  // without comparing the load, which is why a trip of 450 can be committed against 300.
  unload(1);  // 450, still over 300
  EXPECT_EQ(loadText(), "450");
  EXPECT_EQ(f.buttons(), "111100");
  Command1_Click(f.form, kCommitTrip);
  EXPECT_EQ(log(), "Курс: 200 + 250 = 450\r\n");
  EXPECT_EQ(pile(), (Rows{"150", "50", "100"}));
}

TEST_F(ManualTripsTest, CapacityIsReadAtEveryComparison) {
  f.form.Text1[kCapacity].setText("100");  // as if it were typed while unlocked
  load(0);                                 // 200 > 100
  EXPECT_EQ(f.buttons(), "101000");
}

TEST_F(ManualTripsTest, CommitWritesTheTripAndCarriesTheStonesAway) {
  load(0);
  load(0);
  load(0);
  Command1_Click(f.form, kCommitTrip);
  EXPECT_EQ(log(), "Курс: 200 + 150 + 100 = 450\r\n");
  EXPECT_EQ(cart(), Rows{});
  EXPECT_EQ(pile(), (Rows{"250", "50"}));
  EXPECT_EQ(loadText(), "");
  // The pile is down to 250 and 50. The new trip counts from zero although the load box was left
  // empty by the commit.
  load(1);
  Command1_Click(f.form, kCommitTrip);
  EXPECT_EQ(log(), "Курс: 200 + 150 + 100 = 450\r\nКурс: 50 = 50\r\n");
  EXPECT_EQ(f.buttons(), "111100");
}

TEST_F(ManualTripsTest, EmptyCartsCanBeCommitted) {
  load(0);
  unload(0);
  Command1_Click(f.form, kCommitTrip);  // after unloading the last stone
  Command1_Click(f.form, kCommitTrip);  // right after another commit
  // The weight in the line is the load box's text, not a fresh sum: unloading the last stone
  // leaves "0" there, while a commit leaves it empty, so the second line ends right after the
  // equals sign.
  EXPECT_EQ(log(), "Курс:  = 0\r\nКурс:  = \r\n");
}

TEST_F(ManualTripsTest, TripLinesAccumulateUntilANewPile) {
  load(0);
  Command1_Click(f.form, kCommitTrip);
  // Starting again while already in manual mode leaves the buttons at "111100"; the new pile click
  // below brings back "100011".
  Command1_Click(f.form, kStartManual);  // disabled in the window; not a way out
  load(0);
  Command1_Click(f.form, kCommitTrip);
  EXPECT_EQ(f.buttons(), "111100");
  Command1_Click(f.form, kNewPile);
  EXPECT_EQ(log(), "");
  EXPECT_EQ(f.buttons(), "100011");
}

TEST(ManualTripLineTest, JoinsTheCartRowsAndTheLoadText) {
  testing::Form f;
  for (const char* stone : {"200", "150", "100"}) {
    f.form.List1[kCart].append(stone);
  }
  f.form.Text1[kLoad].setText("450");
  EXPECT_EQ(ManualTripLine(f.form), "Курс: 200 + 150 + 100 = 450\r\n");
}

}  // namespace
}  // namespace zorvadin
