#include "new_pile.h"

#include <cmath>

#include "number_text.h"

namespace zorvadin {

int StoneWeight(float r) {
  // Kept in single precision step by step: the weights are those of a float
  // product and sum, whatever the compiler would fuse or widen.
  const float scaled = r * 280.0F;
  const float shifted = scaled + 10.0F;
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

}  // namespace zorvadin
