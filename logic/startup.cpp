/*
 * Turns start-up and clicks into changes of the form. Form_Load seeds the random source before
 * NewPile draws from it; a later new pile continues the same random sequence. The other buttons
 * hand over to the manual-trip and report functions.
 */
#include "startup.h"

#include <cmath>
#include <string>

#include "manual_trips.h"
#include "minimum_report.h"
#include "number_text.h"

namespace zorvadin {

int StoneWeight(float r) {
  // Kept in single precision step by step: the weights are those of a float
  // product and sum, whatever the compiler would fuse or widen.
  const float scaled = r * 280.0F;
  const float shifted = scaled + 10.0F;
  // r = 0.5 gives 140 + 10 = 150; the largest float below 1 gives just under 290, so 289.
  return static_cast<int>(std::floor(shifted));
}

void NewPile(MainForm& form) {
  form.List1[kPile].clear();
  form.List1[kCart].clear();

  form.Command1[kReportMinimum].setEnabled(true);
  form.Command1[kCommitTrip].setEnabled(false);
  form.Command1[kUnloadStone].setEnabled(false);
  form.Command1[kLoadStone].setEnabled(false);
  form.Command1[kStartManual].setEnabled(true);

  for (int stone = 0; stone < kPileSize; ++stone) {
    const int weight = StoneWeight(form.random().next());
    form.List1[kPile].append(IntText(weight));
  }
}

void Form_Load(MainForm& form) {
  form.random().seedFromClock();
  form.Command1[kLoadStone].setEnabled(false);
  form.Command1[kUnloadStone].setEnabled(false);
  form.Command1[kCommitTrip].setEnabled(false);
  NewPile(form);
}

void Command1_Click(MainForm& form, std::int16_t index) {
  switch (index) {
    case kNewPile:
      NewPile(form);
      // NewPile leaves log and lock alone, so start-up keeps the log's initial text; this button
      // resets both.
      form.Text1[kLog].setText({});
      form.Text1[kCapacity].setLocked(false);
      break;
    case kLoadStone:
      LoadStone(form);
      break;
    case kUnloadStone:
      UnloadStone(form);
      break;
    case kCommitTrip:
      CommitTrip(form);
      break;
    case kReportMinimum:
      // The lock does not depend on the report's result: a one-stone pile leaves the log
      // unchanged, yet the box stays locked until a new pile.
      form.Text1[kCapacity].setLocked(true);
      ReportMinimum(form);
      break;
    case kStartManual:
      form.Text1[kCapacity].setLocked(true);
      StartManualTrips(form);
      break;
    default:
      break;
  }
}

void Label1_Click(MainForm& form, std::int16_t index) {
  if (index == kHiddenLabel) {
    form.messages().showOkCancel({std::string(kWindowCaption), std::string(kHiddenLabelMessage)});
  }
}

}  // namespace zorvadin
