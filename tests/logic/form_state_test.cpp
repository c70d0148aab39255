/*
 * The model is checked by itself here, without any click handler: first a freshly built form, then
 * the list box and the text box as separate objects. The form test pins the state that start-up
 * begins from. The others pin edge rules: what a row outside the list reads as, when a selection
 * is lost and when typing is refused.
 */
#include "logic/form_state.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace zorvadin {
namespace {

using testing::Form;

// All six buttons are still enabled because building the model does not run Form_Load, which turns
// the trip buttons off.
TEST(MainFormTest, StartsAsTheWindowIsCreated) {
  Form f({0.0F}, "statement\r\n");
  const MainForm& form = f.form;
  EXPECT_EQ(form.List1[kPile].count(), 0);
  EXPECT_EQ(form.List1[kCart].count(), 0);
  EXPECT_FALSE(form.List1[kPile].selected());
  EXPECT_EQ(form.Text1[kLog].text(), "statement\r\n");
  EXPECT_EQ(form.Text1[kLoad].text(), "");
  EXPECT_EQ(form.Text1[kCapacity].text(), "500");
  EXPECT_FALSE(form.Text1[kCapacity].locked());
  EXPECT_EQ(form.Text1[kCapacity].maxLength(), 3U);
  EXPECT_EQ(f.buttons(), "111111");
  EXPECT_EQ(form.Label1.size(), 3U);
  EXPECT_EQ(form.Picture1.size(), 2U);
}

TEST(ListBoxTest, ReadsPastTheRowsAsEmptyText) {
  ListBox list;
  EXPECT_EQ(list.row(0), "");
  list.append("57");
  EXPECT_EQ(list.row(0), "57");
  EXPECT_EQ(list.row(1), "");
  EXPECT_EQ(list.row(-1), "");
}

TEST(ListBoxTest, AppendsAtTheEndAndRemovingMovesLaterRowsUp) {
  ListBox list;
  for (const char* row : {"30", "10", "20"}) {
    list.append(row);
  }
  list.remove(0);
  EXPECT_EQ(list.rows(), (Rows{"10", "20"}));
  list.append("30");
  EXPECT_EQ(list.rows(), (Rows{"10", "20", "30"}));
}

TEST(ListBoxTest, RemovingOrClearingLeavesNoSelection) {
  ListBox list;
  list.append("10");
  list.append("20");
  list.select(1);
  EXPECT_EQ(list.selected(), 1);
  // Row 0 goes while row 1 is selected; the selection is dropped and does not follow its row up.
  list.remove(0);
  EXPECT_FALSE(list.selected());
  list.select(0);
  list.clear();
  EXPECT_FALSE(list.selected());
  EXPECT_EQ(list.count(), 0);
}

TEST(ListBoxTest, SelectingOutsideTheRowsSelectsNothing) {
  ListBox list;
  list.append("10");
  list.select(0);
  // Row 1 is one past the end, and asking for it also drops the earlier selection of row 0.
  list.select(1);
  EXPECT_FALSE(list.selected());
  list.select(0);
  list.select(-1);
  EXPECT_FALSE(list.selected());
}

TEST(TextBoxTest, TypingTakesAtMostThreeCharactersAndNothingWhileLocked) {
  TextBox capacity("500", kCapacityMaxLength);
  // Typing replaces the whole text: "1234" over "500" leaves "123".
  EXPECT_TRUE(capacity.type("1234"));
  EXPECT_EQ(capacity.text(), "123");
  EXPECT_TRUE(capacity.type("ЖЖЖЖ"));  // two bytes a letter: cut between letters
  EXPECT_EQ(capacity.text(), "ЖЖЖ");
  EXPECT_TRUE(capacity.type("50a"));
  EXPECT_EQ(capacity.text(), "50a");
  capacity.setLocked(true);
  EXPECT_FALSE(capacity.type("9"));
  EXPECT_EQ(capacity.text(), "50a");
  capacity.setLocked(false);
  // The result tells whether the box took the input, so emptying it still counts as true.
  EXPECT_TRUE(capacity.type(""));
  EXPECT_EQ(capacity.text(), "");
}

TEST(TextBoxTest, AppendAddsToTheEnd) {
  TextBox log("a");
  log.append("b\r\n");
  EXPECT_EQ(log.text(), "ab\r\n");
}

}  // namespace
}  // namespace zorvadin
