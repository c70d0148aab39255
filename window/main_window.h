// The program's one window.  It holds no logic: the model (MainForm) is the
// state, the handlers change it, and the window shows it after every handler.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <array>
#include <string>

#include "logic/form_state.h"
// Whoever makes the window installs Qt's Bulgarian translation first.
#include "window/translation.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zorvadin {

class Announcer;

class MainWindow final : public QWidget, public MessageBoxHost {
 public:
  // Creates the controls with their initial values and runs Form_Load.  The
  // window is not shown yet; open() shows it.
  explicit MainWindow(RandomSource& random, QWidget* parent = nullptr);
  ~MainWindow() override;

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Shows the window centred on its screen.
  void open();

  [[nodiscard]] const MainForm& form() const { return form_; }

  // The hidden label's message: a modal box with OK and Cancel.
  void showOkCancel(const MessageBoxRequest& request) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void createControls();
  void connectControls();
  // Shows the model: list rows and selections, texts, enabled flags and the
  // capacity box's lock.  Only what changed is touched.
  void showModel();
  void showList(int index);
  void showLog();
  // The keys that need no sight.
  void connectSpeechKeys();
  bool speechKey(QObject* watched, const QKeyEvent& key);
  void clickIfEnabled(int button);
  // F1 (`step` 1) and Shift+F1 (`step` -1): the statement page by page.
  void sayStatement(int step);

  MainForm form_;

  std::array<QLabel*, 3> labels_{};
  std::array<QListWidget*, 2> lists_{};
  QPlainTextEdit* log_ = nullptr;
  std::array<QLineEdit*, 3> lines_{};  // Text1(1) and Text1(2); Text1(0) is the log
  std::array<QPushButton*, 6> buttons_{};
  // Tells a screen reader each press's result.
  Announcer* announcer_ = nullptr;
  // Whether typing into the locked capacity box has been told why.
  bool lockTold_ = false;
  // The item of the statement F1 said last (-1: none yet), when, how long it
  // takes to say, and whether a key came before it could have been said to
  // its end.
  int statementAt_ = -1;
  QElapsedTimer statementSince_;
  qint64 statementLasts_ = 0;
  bool statementCut_ = false;
  // In each list, the row the pupil's place is on while no row is current:
  // the row whose stone a press took away (-1: the top).
  std::array<int, 2> place_{-1, -1};

  // What the widgets show, to change only what the model changed.
  std::array<Rows, 2> shownRows_;
  std::string shownLog_;
};

}  // namespace zorvadin
