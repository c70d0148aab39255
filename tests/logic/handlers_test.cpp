/*
 * Start-up, button clicks and label clicks are sent through the handlers, and the state they leave
 * in the model is compared with what each mode allows. A mode is visible as six button flags plus
 * the lock on the capacity box, so most tests read those two together. Form_Load comes first where
 * a test needs the real starting mode; without it all six flags stay 1, which makes any change by
 * a handler easy to see.
 */
#include "logic/handlers.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fakes.h"
#include "logic/new_pile.h"

namespace zorvadin {
namespace {

using testing::Form;

TEST(FormLoadTest, SeedsOnceDisablesTheTripButtonsAndDealsAPile) {
  Form f({0.0F, 0.5F, 0.99F}, "statement\r\n");
  Form_Load(f.form);
  EXPECT_EQ(f.random.seeds, 1);
  EXPECT_EQ(f.buttons(), "100011");
  ASSERT_EQ(f.form.List1[kPile].count(), kPileSize);
  // The random values map to weights as 0 to 10, 0.5 to 150 and 0.99 to 287. The source then
  // starts over, so the fourth stone weighs 10 again.
  EXPECT_EQ(f.form.List1[kPile].row(0), "10");
  EXPECT_EQ(f.form.List1[kPile].row(1), "150");
  EXPECT_EQ(f.form.List1[kPile].row(2), "287");
  EXPECT_EQ(f.form.List1[kPile].row(3), "10");
  EXPECT_EQ(f.form.Text1[kLog].text(), "statement\r\n");
  EXPECT_EQ(f.form.Text1[kCapacity].text(), "500");
  EXPECT_FALSE(f.form.Text1[kCapacity].locked());
  EXPECT_EQ(f.form.Text1[kLoad].text(), "");
}

// The buttons' flags and the capacity lock after each row of the modes table,
// walked in order on one model.
TEST(DispatchTest, ButtonsAndLockFollowTheModes) {
  Form f({0.5F});  // every stone weighs 150
  MainForm& form = f.form;
  const auto locked = [&form] { return form.Text1[kCapacity].locked(); };

  EXPECT_EQ(f.buttons(), "111111");
  EXPECT_FALSE(locked());

  Form_Load(form);
  EXPECT_EQ(f.buttons(), "100011");
  EXPECT_FALSE(locked());

  Command1_Click(form, kReportMinimum);
  EXPECT_EQ(f.buttons(), "100001");
  EXPECT_TRUE(locked());

  Command1_Click(form, kNewPile);
  EXPECT_EQ(f.buttons(), "100011");
  EXPECT_FALSE(locked());
  EXPECT_EQ(form.Text1[kLog].text(), "");

  Command1_Click(form, kStartManual);
  EXPECT_EQ(f.buttons(), "111100");
  EXPECT_TRUE(locked());

  for (int stone = 0; stone < 4; ++stone) {  // 600 in a cart of 500
    // Loading clears the pile's selection, so a stone has to be picked before each click or the
    // click moves nothing.
    form.List1[kPile].select(0);
    Command1_Click(form, kLoadStone);
  }
  EXPECT_EQ(f.buttons(), "101000");

  // No cart row is picked first: the stone just loaded is already selected. Removing it brings 600
  // down to 450.
  Command1_Click(form, kUnloadStone);
  EXPECT_EQ(f.buttons(), "111100");
  EXPECT_TRUE(locked());

  Command1_Click(form, kNewPile);
  EXPECT_EQ(f.buttons(), "100011");
  EXPECT_FALSE(locked());
}

// One stone is too few for a report, so the log and the button stay as they were. The lock does
// not depend on that outcome.
TEST(DispatchTest, LockComesEvenWhenTheReportDoesNothing) {
  Form f;
  f.setPile({"100"});
  f.form.Text1[kLog].setText("statement");
  Command1_Click(f.form, kReportMinimum);
  EXPECT_TRUE(f.form.Text1[kCapacity].locked());
  EXPECT_EQ(f.form.Text1[kLog].text(), "statement");
  EXPECT_EQ(f.buttons(), "111111");
}

TEST(DispatchTest, NewPileButtonClearsTheLogAndUnlocks) {
  Form f({0.5F}, "statement");
  Form_Load(f.form);
  EXPECT_EQ(f.form.Text1[kLog].text(), "statement");
  f.form.Text1[kCapacity].setLocked(true);
  f.form.Text1[kLoad].setText("450");
  Command1_Click(f.form, kNewPile);
  EXPECT_EQ(f.form.Text1[kLog].text(), "");
  EXPECT_FALSE(f.form.Text1[kCapacity].locked());
  EXPECT_EQ(f.form.Text1[kLoad].text(), "450");
  // Form_Load had already dealt a pile, so this count also shows that the new stones replace the
  // old ones.
  EXPECT_EQ(f.form.List1[kPile].count(), kPileSize);
}

TEST(DispatchTest, UnknownIndexDoesNothing) {
  for (const std::int16_t index : {std::int16_t{-1}, std::int16_t{6}, std::int16_t{32767}}) {
    // Each index gets a fresh model, so a change made by one cannot carry over to the next. Index
    // 6 is the first one past the six buttons.
    Form f({0.5F}, "statement");
    Command1_Click(f.form, index);
    EXPECT_EQ(f.buttons(), "111111") << index;
    EXPECT_FALSE(f.form.Text1[kCapacity].locked()) << index;
    EXPECT_EQ(f.form.List1[kPile].count(), 0) << index;
    EXPECT_EQ(f.form.Text1[kLog].text(), "statement") << index;
  }
}

TEST(LabelClickTest, OnlyTheHiddenLabelShowsTheMessage) {
  Form f;
  Label1_Click(f.form, kPileLabel);
  Label1_Click(f.form, kCartLabel);
  // Index 3 is just past the three labels and must be ignored too.
  Label1_Click(f.form, 3);
  EXPECT_TRUE(f.messages.shown.empty());
  Label1_Click(f.form, kHiddenLabel);
  ASSERT_EQ(f.messages.shown.size(), 1U);
  EXPECT_EQ(f.messages.shown[0].title, "https://zorvadin.example  Зорвадин");
  EXPECT_EQ(f.messages.shown[0].text, "В това приложение липсва\r\nописание на сорс кода!");
  EXPECT_EQ(f.buttons(), "111111");
}

}  // namespace
}  // namespace zorvadin
