// The program's one window.  It holds no logic: the model (MainForm) is the
// state, the handlers change it, and the window shows it after every handler.
#pragma once

#include <QWidget>
#include <array>
#include <string>
#include <thread>
#include <vector>

#include "logic/form_state.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zorvadin {

// Loads Qt's own Bulgarian translation, so that the message box's buttons and
// the text boxes' context menus speak Bulgarian.  Call once, after the
// application object exists and before the window is created.  Returns false where the translation
// is missing; the program runs on in that case.
bool installBulgarianTranslation();

// Work the window's first frame needs that can run on other threads while
// the GUI thread goes on: decoding the two photographs, and Qt's font
// database (the font list and the fallbacks of the window's and the
// application's font).  Create one after the application object, before the
// window; the window takes the photographs from it, and the font database is
// shared.  A window made without one does the same work itself.  With
// `fontThread` false the caller runs warmFonts() on a thread of its own.  The
// destructor waits for the threads; destroy it before the application object.
class WindowPreparation {
 public:
  explicit WindowPreparation(bool fontThread = true);
  ~WindowPreparation();

  WindowPreparation(const WindowPreparation&) = delete;
  WindowPreparation& operator=(const WindowPreparation&) = delete;

  // Fills Qt's font database for the window's fonts.  Safe on any thread
  // once the application object exists; the constructor runs it on one.
  static void warmFonts();

 private:
  std::thread fonts_;
};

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

  MainForm form_;

  std::array<QLabel*, 3> labels_{};
  std::array<QListWidget*, 2> lists_{};
  QPlainTextEdit* log_ = nullptr;
  std::array<QLineEdit*, 3> lines_{};  // Text1(1) and Text1(2); Text1(0) is the log
  std::array<QPushButton*, 6> buttons_{};

  // What the widgets show, to change only what the model changed.
  std::array<Rows, 2> shownRows_;
  std::string shownLog_;
};

}  // namespace zorvadin
