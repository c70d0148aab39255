// Every text of up to three characters a pupil can type into the capacity box,
// read, reported on and loaded against.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "fakes.h"
#include "logic/minimum_report.h"
#include "logic/number_text.h"
#include "logic/handlers.h"
#include "number_reading.h"

namespace zorvadin {
namespace {

using testing::Form;
using testing::kTypedCharacters;
using testing::SecondQuotient;
using testing::SecondReading;
using testing::SecondRealText;
using testing::Shown;

// Every text of 0 to 3 characters over the typed characters.
std::vector<std::string> allTexts() {
  std::vector<std::string> texts{""};
  std::size_t shorter = 0;
  for (int length = 1; length <= 3; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t t = shorter; t < end; ++t) {
      for (const std::string_view c : kTypedCharacters) {
        texts.push_back(texts[t] + std::string(c));
      }
    }
    shorter = end;
  }
  return texts;
}

const std::vector<std::string>& texts() {
  static const std::vector<std::string> all = allTexts();
  return all;
}

// Stops a sweep from flooding the output when a rule is broken everywhere.
constexpr int kFailuresShown = 10;

// A pile with exact fits, stones over any small capacity, the lightest and
// the heaviest weight.
const std::vector<int> kFiftyStones = {
    200, 150, 180, 100, 250, 250, 250, 100, 10,  289, 289, 211, 57,  143, 199, 101, 99,
    10,  10,  280, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250,
    260, 270, 280, 289, 15,  25,  35,  45,  55,  65,  75,  85,  95,  105, 115, 125};

Rows rowsOf(const std::vector<int>& weights) {
  Rows rows;
  for (const int w : weights) {
    rows.push_back(std::to_string(w));
  }
  return rows;
}

// The report written a second way, from the steps of "Минимален".
std::string expectedReport(const std::vector<int>& pile, const std::string& capacityText,
                           const std::string& separator) {
  const double capacity = SecondReading(capacityText);
  int total = 0;
  for (const int w : pile) {
    total += w;
  }
  std::string log = "За определяне на минимален брой курсове: \r\nОбщо тегло на камъните: " +
                    SecondRealText(total, separator) +
                    "\r\nМаксимален товар за всеки курс: " + SecondRealText(capacity, separator) +
                    "\r\n";
  const std::optional<std::int64_t> quotient = SecondQuotient(total, capacity);
  if (!quotient) {
    return log + std::string(kCapacityNotUsable) + "\r\n";
  }
  std::int64_t full = *quotient;
  const double rest = total - capacity * static_cast<double>(full);
  log += "Брой напълно натоварени каруци: " + std::to_string(full) +
         "\r\nПоследният курс пренася: " + SecondRealText(rest, separator) + "\r\n";
  full += rest > 0 ? 1 : 0;
  log += "Общ брой курсове: " + std::to_string(full) + "\r\n\r\nПоследователно натоварване: \r\n";
  int load = 0;
  int trip = 1;
  log += "Курс 1: ";
  for (const int w : pile) {
    load += w;
    if (load < capacity) {
      log += " + " + std::to_string(w);
    } else if (load == capacity) {
      log += " + " + std::to_string(w) + " " + SecondRealText(capacity, separator) + "\r\n";
      load = 0;
      log += "Курс " + std::to_string(++trip) + ": ";
    } else {
      log += " = " + std::to_string(load - w) + "\r\n";
      log += "Курс " + std::to_string(++trip) + ": " + std::to_string(w);
      load = w;
    }
  }
  return log + " = " + std::to_string(load) + "\r\n";
}

// A form after start-up with the given pile and the text typed into the
// capacity box; empty when the box took the text whole.
std::string startWith(Form& f, const std::vector<int>& pile, const std::string& text) {
  Form_Load(f.form);
  f.setPile(rowsOf(pile));
  if (!f.form.Text1[kCapacity].type(text) || f.form.Text1[kCapacity].text() != text) {
    return "the capacity box did not take the text whole";
  }
  return {};
}

std::string buttonsAndLock(const Form& f) {
  return f.buttons() + (f.form.Text1[kCapacity].locked() ? " locked" : " unlocked");
}

// Runs `check` on every text and reports the texts it finds wrong.
template <typename Check>
void sweep(Check check) {
  int failures = 0;
  for (const std::string& text : texts()) {
    const std::string problem = check(text);
    if (!problem.empty() && failures++ < kFailuresShown) {
      ADD_FAILURE() << "capacity " << Shown(text) << ": " << problem;
    }
  }
  EXPECT_EQ(failures, 0) << "texts with a wrong result, of " << texts().size();
}

TEST(CapacitySweep, TextValueAgreesWithASecondReading) {
  ::testing::Test::RecordProperty("texts", std::to_string(texts().size()));
  sweep([](const std::string& text) -> std::string {
    const double value = TextValue(text);
    const double second = SecondReading(text);
    if (value != second || std::signbit(value) != std::signbit(second)) {
      return "TextValue gives " + SecondRealText(value, ".") + ", the second reading " +
             SecondRealText(second, ".") + (std::signbit(second) ? " (negative)" : "");
    }
    return {};
  });
}

TEST(CapacitySweep, ReportOnFiftyStonesRunsToItsEnd) {
  sweep([](const std::string& text) -> std::string {
    Form f({0.5F}, "statement\r\n");
    f.form.decimalSeparator = ",";
    if (std::string p = startWith(f, kFiftyStones, text); !p.empty()) {
      return p;
    }
    Command1_Click(f.form, kReportMinimum);
    const std::string expected = expectedReport(kFiftyStones, text, ",");
    if (f.form.Text1[kLog].text() != expected) {
      return "the log reads\n" + f.form.Text1[kLog].text() + "\nand should read\n" + expected;
    }
    const bool complete = expected.find("Последователно") != std::string::npos;
    const std::string buttons = complete ? "100001 locked" : "100011 locked";
    if (buttonsAndLock(f) != buttons) {
      return "buttons " + buttonsAndLock(f) + ", not " + buttons;
    }
    if (f.form.List1[kPile].rows() != rowsOf(kFiftyStones) || f.form.List1[kCart].count() != 0) {
      return "the report moved a stone";
    }
    return {};
  });
}

TEST(CapacitySweep, ReportOnOneStoneChangesOnlyTheLock) {
  sweep([](const std::string& text) -> std::string {
    Form f({0.5F}, "statement\r\n");
    if (std::string p = startWith(f, {120}, text); !p.empty()) {
      return p;
    }
    Command1_Click(f.form, kReportMinimum);
    if (f.form.Text1[kLog].text() != "statement\r\n") {
      return "the log changed to " + Shown(f.form.Text1[kLog].text());
    }
    if (buttonsAndLock(f) != "100011 locked") {
      return "buttons " + buttonsAndLock(f) + ", not 100011 locked";
    }
    return {};
  });
}

// Loads pile stones in order until the cart is over the capacity (or the pile
// is empty), unloads until it is within it again (or empty), and commits.
TEST(CapacitySweep, ManualLoadOverAndUnderTheCapacity) {
  sweep([](const std::string& text) -> std::string {
    Form f({0.5F}, "statement\r\n");
    if (std::string p = startWith(f, kFiftyStones, text); !p.empty()) {
      return p;
    }
    const double capacity = SecondReading(text);
    Command1_Click(f.form, kStartManual);
    if (buttonsAndLock(f) != "111100 locked" || !f.form.Text1[kLog].text().empty()) {
      return "manual mode starts with buttons " + buttonsAndLock(f) + " and log " +
             Shown(f.form.Text1[kLog].text());
    }
    std::vector<int> pile = kFiftyStones;
    std::vector<int> cart;
    int sum = 0;
    bool over = false;
    while (!over && !pile.empty()) {
      f.form.List1[kPile].select(0);
      Command1_Click(f.form, kLoadStone);
      cart.push_back(pile.front());
      pile.erase(pile.begin());
      sum += cart.back();
      over = capacity < sum;
      const std::string buttons = over ? "101000 locked" : "111100 locked";
      if (f.form.Text1[kLoad].text() != std::to_string(sum) || buttonsAndLock(f) != buttons) {
        return "after loading " + std::to_string(cart.back()) + " the load box shows " +
               Shown(f.form.Text1[kLoad].text()) + " and the buttons are " + buttonsAndLock(f) +
               ", not " + std::to_string(sum) + " and " + buttons;
      }
    }
    while (over && !cart.empty()) {
      f.form.List1[kCart].select(static_cast<int>(cart.size()) - 1);
      Command1_Click(f.form, kUnloadStone);
      pile.push_back(cart.back());
      sum -= cart.back();
      cart.pop_back();
      over = capacity < sum;
      if (f.form.Text1[kLoad].text() != std::to_string(sum) ||
          buttonsAndLock(f) != "111100 locked") {
        return "after an unload the load box shows " + Shown(f.form.Text1[kLoad].text()) +
               " and the buttons are " + buttonsAndLock(f) + ", not " + std::to_string(sum) +
               " and 111100 locked";
      }
    }
    if (f.form.List1[kPile].rows() != rowsOf(pile) || f.form.List1[kCart].rows() != rowsOf(cart)) {
      return "pile or cart rows are not the stones moved";
    }
    std::string line = "Курс: ";
    for (std::size_t i = 0; i < cart.size(); ++i) {
      line += (i == 0 ? "" : " + ") + std::to_string(cart[i]);
    }
    line += " = " + std::to_string(sum) + "\r\n";
    Command1_Click(f.form, kCommitTrip);
    if (f.form.Text1[kLog].text() != line || !f.form.Text1[kLoad].text().empty() ||
        f.form.List1[kCart].count() != 0 || buttonsAndLock(f) != "111100 locked") {
      return "the commit wrote " + Shown(f.form.Text1[kLog].text()) + " instead of " + Shown(line) +
             ", or left the load box, the cart or the buttons wrong";
    }
    return {};
  });
}

// Texts longer than the box takes, where a reading that builds the number
// digit by digit, or caps the exponent too early, goes wrong.  Each has its
// value written out, which both readings must give on every platform.
struct LongTextCase {
  const char* name;
  friend void PrintTo(const LongTextCase& c, std::ostream* os) { *os << c.name; }
  std::string text;
  double value;
};

class LongTextTest : public ::testing::TestWithParam<LongTextCase> {};

TEST_P(LongTextTest, BothReadingsGiveTheValue) {
  const LongTextCase& c = GetParam();
  EXPECT_EQ(TextValue(c.text), c.value) << Shown(c.text.substr(0, 40));
  EXPECT_EQ(SecondReading(c.text), c.value) << Shown(c.text.substr(0, 40));
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Texts, LongTextTest,
    ::testing::Values(
        // 2^57 + 31 and 2^56 + 15 lie one below the midpoint of a double's
        // steps there and round up to the next double.
        LongTextCase{"HexBeyond53Bits", "&H2" + std::string(12, '0') + "1F",
                     std::ldexp(1.0, 57) + 32},
        LongTextCase{"OctalBeyond53Bits", "&O4" + std::string(16, '0') + "17",
                     std::ldexp(1.0, 56) + 16},
        LongTextCase{"HexOverflows", "&H" + std::string(300, 'F'), kInfinity},
        // 2^53 + 1 lies on a midpoint; the digit after it must round up.
        LongTextCase{"ManyDigitsRoundUp", "9007199254740993.0000000001", std::ldexp(1.0, 53) + 2},
        // The exponent outweighs a fraction of 99 701 digits: 1E+349 overflows.
        LongTextCase{"ExponentBeyondALongFraction", "0." + std::string(99700, '0') + "1e100050",
                     kInfinity},
        LongTextCase{"LongFractionBeneathTheExponent", "0." + std::string(99700, '0') + "1e99999",
                     1e298},
        // The same midpoint, with the digit that rounds it up 900 places on.
        LongTextCase{"MidpointDecidedFarBehind",
                     "9007199254740993." + std::string(900, '0') + "1", std::ldexp(1.0, 53) + 2},
        // Far behind a short number, the same digit changes nothing.
        LongTextCase{"NothingDecidedFarBehind", "0.277777" + std::string(900, '0') + "1",
                     0.277777}),
    [](const ::testing::TestParamInfo<LongTextCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorvadin
