// The clicks: for each of the six buttons, the time from a mouse click to the
// window repainted, against a repaint of the same window with nothing
// changed.  Runs in process on the offscreen platform.
//
//   zorvadin_click_bench [ROUNDS]
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "logic/random_source.h"
#include "logic/new_pile.h"
#include "window/main_window.h"

namespace {

using zorvadin::MainWindow;

QPushButton* button(MainWindow& window, int index) {
  return window.findChild<QPushButton*>(QStringLiteral("Command1_%1").arg(index));
}

void click(MainWindow& window, int index) {
  QTest::mouseClick(button(window, index), Qt::LeftButton);
}

// The whole window painted now, and whatever the click posted handled.
void repaint(MainWindow& window) {
  window.repaint();
  QCoreApplication::processEvents();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Case {
  const char* name;
  int button;
  // Brings the window into the state in which the button does its work.
  std::function<void(MainWindow&)> prepare;
};

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

  zorvadin::installBulgarianTranslation();
  zorvadin::ClockRandom random;
  MainWindow window(random);
  window.open();
  if (!QTest::qWaitForWindowExposed(&window)) {
    std::fprintf(stderr, "the window was not exposed\n");
    return 1;
  }
  auto* pile = window.findChild<QListWidget*>(QStringLiteral("List1_0"));

  const auto fresh = [](MainWindow& w) { click(w, zorvadin::kNewPile); };
  const auto manual = [&](MainWindow& w) {
    fresh(w);
    click(w, zorvadin::kStartManual);
    pile->setCurrentRow(0);
  };
  const auto loaded = [&](MainWindow& w) {
    manual(w);
    click(w, zorvadin::kLoadStone);
  };
  const std::array<Case, 6> cases{{
      {"Нов обем", zorvadin::kNewPile, fresh},
      {"Товари", zorvadin::kLoadStone, manual},
      {"Разтовари", zorvadin::kUnloadStone, loaded},
      {"Нов курс", zorvadin::kCommitTrip, loaded},
      {"Минимален", zorvadin::kReportMinimum, fresh},
      {"Пореден курс", zorvadin::kStartManual, fresh},
  }};

  // Warm-up: every path once, so that fonts and glyphs are cached.
  for (const Case& c : cases) {
    c.prepare(window);
    repaint(window);
    click(window, c.button);
    repaint(window);
  }

  QElapsedTimer timer;
  std::vector<double> still;
  std::array<std::vector<double>, 6> clicked;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      cases[i].prepare(window);
      repaint(window);

      timer.start();
      repaint(window);
      still.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);

      timer.start();
      click(window, cases[i].button);
      repaint(window);
      clicked[i].push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
    }
  }

  // Beside the ratio of the medians, the median of each click's ratio to the
  // unchanged repaint timed just before it, with its quartiles: the two are
  // microseconds apart, so a change of the machine's speed during the run
  // cancels out.
  const double base = median(still);
  std::printf("%-24s %14s %8s %8s %17s\n", "click", "median (us)", "ratio", "paired",
              "paired quartiles");
  std::printf("%-24s %14.1f %7.2fx\n", "repaint, nothing changed", base, 1.0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const double t = median(clicked[i]);
    std::vector<double> ratios;
    for (std::size_t round = 0; round < clicked[i].size(); ++round) {
      ratios.push_back(clicked[i][round] / still[round * cases.size() + i]);
    }
    std::sort(ratios.begin(), ratios.end());
    // Cyrillic letters are two bytes each; pad by characters, not bytes.
    const QString name = QString::fromUtf8(cases[i].name);
    const QByteArray padded = name.leftJustified(24).toUtf8();
    std::printf("%s %14.1f %7.2fx %7.2fx   %6.2fx %6.2fx\n", padded.constData(), t, t / base,
                ratios[ratios.size() / 2], ratios[ratios.size() / 4],
                ratios[ratios.size() * 3 / 4]);
  }
  std::printf("(%d rounds, offscreen platform, medians)\n", rounds);
  return 0;
}
