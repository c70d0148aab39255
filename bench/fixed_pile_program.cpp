// The program as it starts, with one change: its piles come from the seeded
// source of the logic's event-sequence tests instead of the clock, so that
// every start deals the same piles.  The lesson bench (lesson_by_ear.py)
// runs it, so that each of its runs takes the same keys on the same pile, and
// so do the lessons of the gui tests (tests/gui/test_lesson.py), on a seed
// whose pile reaches every outcome.
//   zorvadin_fixed_pile_program [SEED]      (SEED 1 unless given)
#include <QApplication>
#include <cstdlib>

#include "pupil_events.h"
#include "window/main_window.h"
#include "window/startup_preparation.h"
#include "window/translation.h"

int main(int argc, char* argv[]) {
  const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
  zorvadin::StartupPreparation preparation;
  QApplication app(argc, argv);
  QGuiApplication::setDesktopFileName(QStringLiteral(ZORVADIN_APP_ID));
  zorvadin::installBulgarianTranslation();
  preparation.applicationReady();

  zorvadin::testing::SeededRandom random(seed);
  zorvadin::MainWindow window(random);
  window.open();
  return QApplication::exec();
}
