// Events a pupil can cause in the window, drawn the way the window allows
// them, and the checks that must hold after every one of them: every stone is
// in exactly one place, the load box shows the cart after each move, and the
// buttons and the capacity lock follow the mode tables.  Shared by the random
// sequence test and the event-stream fuzzer.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fakes.h"
#include "logic/form_state.h"
#include "logic/handlers.h"
#include "logic/minimum_report.h"
#include "logic/new_pile.h"
#include "number_reading.h"

namespace zorvadin::testing {

// A count or seed from the environment variable `name`; `otherwise` where it
// is unset or empty, and nothing where it holds anything but decimal digits,
// so that "5e6" or "1 000" cannot quietly run 5 or 1 of something.
inline std::optional<std::uint64_t> NumberFromEnvironment(const char* name,
                                                          std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') {
    return otherwise;
  }
  std::uint64_t value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (!reading::digit(*c) || value > (UINT64_MAX - 9) / 10) {
      return std::nullopt;
    }
    value = value * 10 + static_cast<std::uint64_t>(*c - '0');
  }
  return value;
}

// Piles for one sequence: 24-bit fractions k / 2^24 from a seeded generator,
// so that a seed always deals the same piles.
class SeededRandom final : public RandomSource {
 public:
  explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
  void seedFromClock() override {}
  float next() override { return static_cast<float>(engine_() >> 40U) * (1.0F / 16777216.0F); }

 private:
  std::mt19937_64 engine_;
};

enum class Action : std::uint8_t { kClick, kChoosePileRow, kChooseCartRow, kType, kClickLabel };

struct Event {
  Action action = Action::kClick;
  int index = 0;     // button, row or label
  std::string text;  // what is typed
};

inline std::string Describe(const Event& e) {
  static constexpr std::array<const char*, 6> kCaptions = {"Нов обем", "Товари",    "Разтовари",
                                                           "Нов курс", "Минимален", "Пореден курс"};
  switch (e.action) {
    case Action::kClick:
      return "click " + std::to_string(e.index) + " (" +
             kCaptions.at(static_cast<std::size_t>(e.index)) + ")";
    case Action::kChoosePileRow:
      return "choose pile row " + std::to_string(e.index);
    case Action::kChooseCartRow:
      return "choose cart row " + std::to_string(e.index);
    case Action::kType:
      return "type " + Shown(e.text);
    case Action::kClickLabel:
      return "click label " + std::to_string(e.index);
  }
  return "?";
}

inline std::string DescribePrefix(const std::vector<Event>& events, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length && i < events.size(); ++i) {
    text += "  " + std::to_string(i) + ": " + Describe(events[i]) + "\n";
  }
  return text;
}

// Draws one event the window allows in the form's present state.  `pick(n)`
// gives a number from 0 to n - 1; a random generator or a fuzzer's bytes.
// Clicks go only to enabled buttons, typing only into the unlocked capacity
// box, row choices only to rows that exist; labels can always be clicked.
template <typename Pick>
Event DrawEvent(const MainForm& form, Pick&& pick) {
  struct Choice {
    Action action;
    int index;
    int weight;
  };
  std::array<Choice, 13> choices{};
  std::size_t count = 0;
  int total = 0;
  const auto offer = [&](Action action, int index, int weight) {
    choices[count++] = Choice{action, index, weight};
    total += weight;
  };
  for (int button = 0; button < 6; ++button) {
    if (form.Command1[static_cast<std::size_t>(button)].enabled()) {
      // A new pile ends the run of loads, so it comes rarely.
      offer(Action::kClick, button, button == kNewPile ? 1 : 6);
    }
  }
  if (form.List1[kPile].count() > 0) {
    offer(Action::kChoosePileRow, 0, 8);
  }
  if (form.List1[kCart].count() > 0) {
    offer(Action::kChooseCartRow, 0, 6);
  }
  if (!form.Text1[kCapacity].locked()) {
    offer(Action::kType, 0, 3);
  }
  for (int label = 0; label < 3; ++label) {
    offer(Action::kClickLabel, label, 1);
  }
  int r = pick(total);
  std::size_t at = 0;
  while (r >= choices[at].weight) {
    r -= choices[at].weight;
    ++at;
  }
  Event e{choices[at].action, choices[at].index, {}};
  if (e.action == Action::kChoosePileRow) {
    e.index = pick(form.List1[kPile].count());
  } else if (e.action == Action::kChooseCartRow) {
    e.index = pick(form.List1[kCart].count());
  } else if (e.action == Action::kType) {
    // Up to four characters, so that the box's limit of three is tried.
    const int length = pick(5);
    for (int i = 0; i < length; ++i) {
      e.text += kTypedCharacters[static_cast<std::size_t>(
          pick(static_cast<int>(kTypedCharacters.size())))];
    }
  }
  return e;
}

inline void Apply(MainForm& form, const Event& e) {
  switch (e.action) {
    case Action::kClick:
      Command1_Click(form, static_cast<std::int16_t>(e.index));
      break;
    case Action::kChoosePileRow:
      form.List1[kPile].select(e.index);
      break;
    case Action::kChooseCartRow:
      form.List1[kCart].select(e.index);
      break;
    case Action::kType:
      form.Text1[kCapacity].type(e.text);
      break;
    case Action::kClickLabel:
      Label1_Click(form, static_cast<std::int16_t>(e.index));
      break;
  }
}

// Follows one form through a sequence of events and checks it after each.
class SequenceChecker {
 public:
  // Weights run from 10 to 289; a count per weight makes the multisets.
  using Counts = std::array<int, 290>;

  // `form` has just run Form_Load; `shown` collects the message boxes the
  // hidden label opens, in order.
  SequenceChecker(const MainForm& form, const std::vector<MessageBoxRequest>& shown)
      : messages_(&shown), log_(form.Text1[kLog].text()) {
    problem_ = rowCounts(form.List1[kPile], start_);
    if (problem_.empty() && form.List1[kPile].count() != kPileSize) {
      problem_ = "the first pile has " + std::to_string(form.List1[kPile].count()) + " rows";
    }
    if (problem_.empty()) {
      problem_ = checkMode(form);
    }
  }

  SequenceChecker(const MainForm& form, const RecordingMessages& messages)
      : SequenceChecker(form, messages.shown) {}

  // What was wrong with the form after Form_Load; empty when nothing.
  [[nodiscard]] const std::string& startProblem() const { return problem_; }

  // Applies `e` to `form` and checks the result; returns what is wrong, or
  // the empty text.
  std::string Step(MainForm& form, const Event& e) {
    return Step(form, e, [&form, &e] { Apply(form, e); });
  }

  // The same, where `perform()` carries `e` out on `form` some other way: the
  // window does it through its widgets.
  template <typename Perform>
  std::string Step(const MainForm& form, const Event& e, Perform&& perform) {
    const Before before = snapshot(form, e);
    perform();
    std::string problem = checkEvent(form, e, before);
    if (problem.empty()) {
      problem = checkStones(form);
    }
    if (problem.empty()) {
      problem = checkMode(form);
    }
    return problem;
  }

 private:
  struct Before {
    std::string flags;
    bool locked;
    int pileCount;
    int cartCount;
    int pileSelected;  // -1 for none
    int cartSelected;
    std::string load;
    std::string capacity;
    std::string moved;     // the stone a load or unload moves
    std::string tripLine;  // the line a commit writes
    std::size_t messages;
  };

  static std::string flagsOf(const MainForm& form) {
    std::string flags;
    for (const CommandButton& button : form.Command1) {
      flags += button.enabled() ? '1' : '0';
    }
    return flags;
  }

  Before snapshot(const MainForm& form, const Event& e) const {
    Before b{flagsOf(form),
             form.Text1[kCapacity].locked(),
             form.List1[kPile].count(),
             form.List1[kCart].count(),
             form.List1[kPile].selected().value_or(-1),
             form.List1[kCart].selected().value_or(-1),
             form.Text1[kLoad].text(),
             form.Text1[kCapacity].text(),
             {},
             {},
             messages_->size()};
    if (e.action == Action::kClick && e.index == kLoadStone && b.pileSelected >= 0) {
      b.moved = form.List1[kPile].row(b.pileSelected);
    } else if (e.action == Action::kClick && e.index == kUnloadStone && b.cartSelected >= 0) {
      b.moved = form.List1[kCart].row(b.cartSelected);
    } else if (e.action == Action::kClick && e.index == kCommitTrip) {
      b.tripLine = "Курс: ";
      const auto& rows = form.List1[kCart].rows();
      for (std::size_t i = 0; i < rows.size(); ++i) {
        b.tripLine += (i == 0 ? "" : " + ") + rows[i];
      }
      b.tripLine += " = " + b.load + "\r\n";
    }
    return b;
  }

  // A row must be a weight as IntText writes it: digits, no leading zero,
  // from 10 to 289.
  static int weightOf(std::string_view row) {
    if (row.empty() || row.size() > 3 || row[0] == '0') {
      return -1;
    }
    int w = 0;
    for (const char c : row) {
      if (!reading::digit(c)) {
        return -1;
      }
      w = w * 10 + (c - '0');
    }
    return w >= 10 && w <= 289 ? w : -1;
  }

  static std::string rowCounts(const ListBox& list, Counts& counts) {
    counts.fill(0);
    for (const std::string& row : list.rows()) {
      const int w = weightOf(row);
      if (w < 0) {
        return "row " + Shown(row) + " is not a weight";
      }
      ++counts[static_cast<std::size_t>(w)];
    }
    return {};
  }

  static int cartSum(const MainForm& form) {
    int sum = 0;
    for (const std::string& row : form.List1[kCart].rows()) {
      sum += weightOf(row);
    }
    return sum;
  }

  // The weights of the manual trip lines ("Курс: a + b = s") in the log.
  std::string tripCounts(const std::string& log) {
    trips_.fill(0);
    static constexpr std::string_view kHead = "Курс: ";
    std::size_t at = 0;
    while (at < log.size()) {
      std::size_t end = log.find("\r\n", at);
      if (end == std::string::npos) {
        end = log.size();
      }
      const std::string_view line(log.data() + at, end - at);
      at = end + 2;
      if (line.substr(0, kHead.size()) != kHead) {
        continue;
      }
      std::string_view stones = line.substr(kHead.size());
      const std::size_t equals = stones.rfind(" = ");
      if (equals == std::string_view::npos) {
        return "trip line without a sum: " + Shown(line);
      }
      stones = stones.substr(0, equals);
      while (!stones.empty()) {
        const std::size_t plus = stones.find(" + ");
        const std::string_view stone = stones.substr(0, plus);
        const int w = weightOf(stone);
        if (w < 0) {
          return "trip line with " + Shown(stone) + " for a weight: " + Shown(line);
        }
        ++trips_[static_cast<std::size_t>(w)];
        stones = plus == std::string_view::npos ? std::string_view{} : stones.substr(plus + 3);
      }
    }
    return {};
  }

  // The pile's and the cart's rows are what the first pile less the trip
  // lines leaves: counted down from it, no weight may fall below zero and the
  // rows must use up all of it.
  std::string checkStones(const MainForm& form) {
    const std::string& log = form.Text1[kLog].text();
    if (log != log_) {
      log_ = log;
      if (std::string p = tripCounts(log_); !p.empty()) {
        return p;
      }
      remainingKnown_ = false;
    }
    if (!remainingKnown_) {
      remainingTotal_ = 0;
      for (std::size_t w = 0; w < start_.size(); ++w) {
        remaining_[w] = start_[w] - trips_[w];
        remainingTotal_ += remaining_[w];
      }
      remainingKnown_ = true;
    }
    Counts left = remaining_;
    int rows = 0;
    for (const ListBox* list : {&form.List1[kPile], &form.List1[kCart]}) {
      for (const std::string& row : list->rows()) {
        const int w = weightOf(row);
        if (w < 0) {
          return (list == &form.List1[kPile] ? "pile: row " : "cart: row ") + Shown(row) +
                 " is not a weight";
        }
        if (--left[static_cast<std::size_t>(w)] < 0) {
          return describeStones(form);
        }
        ++rows;
      }
    }
    return rows == remainingTotal_ ? std::string() : describeStones(form);
  }

  // Which weight is where, once the stones are found out of place.
  std::string describeStones(const MainForm& form) const {
    Counts pile{};
    Counts cart{};
    rowCounts(form.List1[kPile], pile);
    rowCounts(form.List1[kCart], cart);
    for (std::size_t w = 0; w < start_.size(); ++w) {
      const int here = pile[w] + cart[w] + trips_[w];
      if (here != start_[w]) {
        return "weight " + std::to_string(w) + " is in " + std::to_string(pile[w]) +
               " pile rows, " + std::to_string(cart[w]) + " cart rows and " +
               std::to_string(trips_[w]) + " trip lines, but the pile started with " +
               std::to_string(start_[w]);
      }
    }
    return "the stones are out of place";
  }

  // The states the mode tables allow: start-up, after the report (or a report
  // that could not use the capacity), and manual mode with the cart within or
  // over the capacity.
  static std::string checkMode(const MainForm& form) {
    const std::string flags = flagsOf(form);
    const bool locked = form.Text1[kCapacity].locked();
    const bool allowed = (flags == "100011") || (locked && flags == "100001") ||
                         (locked && flags == "111100") || (locked && flags == "101000");
    if (!allowed) {
      return "buttons " + flags + (locked ? " with" : " without") +
             " the lock are no state of the mode tables";
    }
    return {};
  }

  // Capacity texts with which the report can divide: the capacity rounds to
  // a whole number other than 0 inside the 32-bit range.
  static bool usable(const std::string& capacity) {
    const double r = NearestEven(SecondReading(capacity));
    return r != 0 && r >= -2147483648.0 && r <= 2147483647.0;
  }

  static std::string firstCharacters(std::string_view text, std::size_t characters) {
    std::size_t seen = 0;
    std::size_t bytes = 0;
    for (; bytes < text.size(); ++bytes) {
      if ((static_cast<unsigned char>(text[bytes]) & 0xC0U) != 0x80U && seen++ == characters) {
        break;
      }
    }
    return std::string(text.substr(0, bytes));
  }

  std::string checkEvent(const MainForm& form, const Event& e, const Before& b) {
    std::string flags = b.flags;
    bool locked = b.locked;
    int pileCount = b.pileCount;
    int cartCount = b.cartCount;
    int pileSelected = b.pileSelected;
    int cartSelected = b.cartSelected;
    std::string load = b.load;
    std::string capacity = b.capacity;
    std::size_t messages = b.messages;
    const ListBox& pile = form.List1[kPile];
    const ListBox& cart = form.List1[kCart];
    const std::string& log = form.Text1[kLog].text();

    switch (e.action) {
      case Action::kClick:
        if (b.flags[static_cast<std::size_t>(e.index)] != '1') {
          return "a disabled button was clicked";
        }
        switch (e.index) {
          case kNewPile:
            flags = "100011";
            locked = false;
            pileCount = kPileSize;
            cartCount = 0;
            pileSelected = -1;
            cartSelected = -1;
            if (!log.empty()) {
              return "the log is not empty after a new pile";
            }
            if (std::string p = rowCounts(pile, start_); !p.empty()) {
              return "new pile: " + p;
            }
            remainingKnown_ = false;
            break;
          case kLoadStone:
            if (b.pileSelected >= 0) {
              --pileCount;
              ++cartCount;
              pileSelected = -1;
              cartSelected = b.cartCount;
              load = std::to_string(cartSum(form));
              if (cart.row(b.cartCount) != b.moved) {
                return "the cart's last row is " + Shown(cart.row(b.cartCount)) +
                       ", not the loaded " + Shown(b.moved);
              }
              if (SecondReading(b.capacity) < cartSum(form)) {
                flags[kLoadStone] = '0';
                flags[kCommitTrip] = '0';
              }
            }
            break;
          case kUnloadStone:
            if (b.cartSelected >= 0) {
              ++pileCount;
              --cartCount;
              cartSelected = -1;
              load = std::to_string(cartSum(form));
              flags[kLoadStone] = '1';
              flags[kCommitTrip] = '1';
              if (pile.row(b.pileCount) != b.moved) {
                return "the pile's last row is " + Shown(pile.row(b.pileCount)) +
                       ", not the unloaded " + Shown(b.moved);
              }
            }
            break;
          case kCommitTrip:
            cartCount = 0;
            cartSelected = -1;
            load.clear();
            if (log.size() < b.tripLine.size() ||
                log.compare(log.size() - b.tripLine.size(), b.tripLine.size(), b.tripLine) != 0 ||
                log.compare(0, log.size() - b.tripLine.size(), log_) != 0) {
              return "the log does not end with the trip line " + Shown(b.tripLine) +
                     " after what it held";
            }
            break;
          case kReportMinimum:
            locked = true;
            if (b.pileCount >= 2 && usable(b.capacity)) {
              flags[kReportMinimum] = '0';
              if (log.find("Последователно натоварване: \r\n") == std::string::npos) {
                return "the report has no sequential plan";
              }
            } else if (b.pileCount >= 2 &&
                       log.find(std::string(kCapacityNotUsable) + "\r\n") == std::string::npos) {
              return "the report does not say why it stopped";
            }
            break;
          case kStartManual:
            locked = true;
            flags = "111100";
            if (!log.empty()) {
              return "the log is not empty in manual mode";
            }
            break;
          default:
            break;
        }
        break;
      case Action::kChoosePileRow:
        pileSelected = e.index;
        break;
      case Action::kChooseCartRow:
        cartSelected = e.index;
        break;
      case Action::kType:
        capacity = firstCharacters(e.text, kCapacityMaxLength);
        break;
      case Action::kClickLabel:
        if (e.index == kHiddenLabel) {
          ++messages;
          if (messages_->size() == messages && (messages_->back().text != kHiddenLabelMessage ||
                                                messages_->back().title != kWindowCaption)) {
            return "the hidden label's message is wrong";
          }
        }
        break;
    }

    const bool logMayChange =
        e.action == Action::kClick && (e.index == kNewPile || e.index == kCommitTrip ||
                                       e.index == kReportMinimum || e.index == kStartManual);
    if (!logMayChange && log != log_) {
      return "the log changed";
    }
    const std::string now = flagsOf(form);
    if (now != flags || form.Text1[kCapacity].locked() != locked) {
      return "buttons " + now + (form.Text1[kCapacity].locked() ? " locked" : " unlocked") +
             ", the mode tables give " + flags + (locked ? " locked" : " unlocked");
    }
    if (pile.count() != pileCount || cart.count() != cartCount) {
      return "pile and cart have " + std::to_string(pile.count()) + " and " +
             std::to_string(cart.count()) + " rows, not " + std::to_string(pileCount) + " and " +
             std::to_string(cartCount);
    }
    if (pile.selected().value_or(-1) != pileSelected ||
        cart.selected().value_or(-1) != cartSelected) {
      return "the selected rows are not the ones chosen or moved";
    }
    if (form.Text1[kLoad].text() != load) {
      return "the load box shows " + Shown(form.Text1[kLoad].text()) + ", not " + Shown(load);
    }
    if (form.Text1[kCapacity].text() != capacity) {
      return "the capacity box holds " + Shown(form.Text1[kCapacity].text()) + ", not " +
             Shown(capacity);
    }
    if (messages_->size() != messages) {
      return "a message box opened or did not open";
    }
    return {};
  }

  const std::vector<MessageBoxRequest>* messages_;
  Counts start_{};
  Counts trips_{};
  Counts remaining_{};  // the first pile less the trip lines
  int remainingTotal_ = 0;
  bool remainingKnown_ = false;
  std::string log_;  // the log as last checked
  std::string problem_;
};

}  // namespace zorvadin::testing
