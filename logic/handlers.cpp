/*
 * Turns window events into operations on the form. Start-up must seed the random source before the
 * first pile is dealt, since dealing draws from it. A report or a manual run locks the capacity
 * box, and a new pile opens it again.
 */
#include "handlers.h"

#include <string>

#include "manual_trips.h"
#include "minimum_report.h"
#include "new_pile.h"

namespace zorvadin {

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
      // NewPile resets only the lists and the buttons, so the log and the lock are reset here.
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
