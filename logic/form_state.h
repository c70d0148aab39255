// The state of the program's one window, as a model.
//
// Every value the program works with lives in a control of the window: the
// stone weights are list rows, the cart's load and capacity are text-box
// texts, and the modes are nothing but the buttons' enabled flags and the
// capacity box's lock.  The window widgets show this model and feed the
// user's row choices and typing back into it; the handlers change it.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace zorvadin {

// Line break of every line written into the log.
inline constexpr std::string_view kCrLf = "\r\n";

// The window's caption; the hidden label's message box uses it as its title.
inline constexpr std::string_view kWindowCaption = "https://zorvadin.example  Зорвадин";

// The rows of a list box, in order.  A double-ended queue, so that taking the
// first or the last row costs the same however long the list is.
using Rows = std::deque<std::string>;

// A single-selection list box whose rows are texts.
class ListBox {
 public:
  [[nodiscard]] int count() const { return static_cast<int>(rows_.size()); }
  // The text of row `index`; an index outside the rows reads as the empty text.
  [[nodiscard]] std::string_view row(int index) const;
  [[nodiscard]] const Rows& rows() const { return rows_; }

  void append(std::string text) { rows_.push_back(std::move(text)); }
  // Later rows move up by one; the list is left with no selected row.
  void remove(int index);
  void clear();

  [[nodiscard]] std::optional<int> selected() const { return selected_; }
  // Selects row `index`; an index outside the rows leaves no row selected.
  void select(int index);
  void clearSelection() { selected_.reset(); }

 private:
  Rows rows_;
  std::optional<int> selected_;
};

// A text box.  Only the capacity box is ever typed into; the model keeps the
// lock and the length limit so that the window and the tests obey the same rule.
class TextBox {
 public:
  explicit TextBox(std::string text = {}, std::size_t maxLength = 0)
      : text_(std::move(text)), maxLength_(maxLength) {}

  [[nodiscard]] const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }
  // Adds to the end of the text in place: the same as reading the whole text,
  // concatenating and writing it back, without copying the text.
  void append(std::string_view piece) { text_.append(piece); }

  [[nodiscard]] bool locked() const { return locked_; }
  void setLocked(bool locked) { locked_ = locked; }

  // Characters (not bytes) the user may type; 0 means no limit.
  [[nodiscard]] std::size_t maxLength() const { return maxLength_; }

  // The user's typing: refused while locked, cut to the length limit in
  // whole UTF-8 characters.  Returns whether the text was taken.
  bool type(std::string_view text);

 private:
  std::string text_;
  std::size_t maxLength_;
  bool locked_ = false;
};

class CommandButton {
 public:
  [[nodiscard]] bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

 private:
  bool enabled_ = true;
};

// Labels and picture boxes hold nothing the program changes; they are here
// so that the model has every control array the window has.
struct Label {};
struct PictureBox {};

// Where the new pile's weights come from.  The program's own source is seeded
// from the clock (random_source.h); tests pass a fixed sequence.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // Seeds the generator from the clock.  Called once per run.
  virtual void seedFromClock() = 0;
  // The next single-precision value, uniform on [0, 1): never 1.0.
  virtual float next() = 0;
};

// What the hidden label's message box shows: the buttons are always OK and
// Cancel, and whichever closes it changes nothing.
struct MessageBoxRequest {
  std::string title;
  std::string text;
};

// The window answers this with a modal message box.
class MessageBoxHost {
 public:
  virtual ~MessageBoxHost() = default;
  virtual void showOkCancel(const MessageBoxRequest& request) = 0;
};

// Index names of the controls, so that handlers and window say which control
// they mean in words.  The indices themselves are part of the contract.
enum ListIndex : int { kPile = 0, kCart = 1 };
enum TextIndex : int { kLog = 0, kLoad = 1, kCapacity = 2 };
enum CommandIndex : int {
  kNewPile = 0,
  kLoadStone = 1,
  kUnloadStone = 2,
  kCommitTrip = 3,
  kReportMinimum = 4,
  kStartManual = 5
};
enum LabelIndex : int { kPileLabel = 0, kCartLabel = 1, kHiddenLabel = 2 };

inline constexpr std::size_t kCapacityMaxLength = 3;
inline constexpr std::string_view kDefaultCapacity = "500";

// The window's model.  Its members are the control arrays, addressed by index.
class MainForm {
 public:
  // `log` is the log's text when the window is created (the task statement).
  MainForm(RandomSource& random, MessageBoxHost& messages, std::string log = {});

  std::array<ListBox, 2> List1;
  std::array<TextBox, 3> Text1;
  std::array<CommandButton, 6> Command1;
  std::array<Label, 3> Label1;
  std::array<PictureBox, 2> Picture1;

  // The decimal separator of `RealText`, taken from the user's locale by the
  // window.
  std::string decimalSeparator = ".";

  [[nodiscard]] RandomSource& random() const { return *random_; }
  [[nodiscard]] MessageBoxHost& messages() const { return *messages_; }

 private:
  RandomSource* random_;
  MessageBoxHost* messages_;
};

}  // namespace zorvadin
