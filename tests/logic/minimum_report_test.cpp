/*
 * The report on the minimum number of trips is compared with its full text, case by case, and then
 * checked by its rules. It has two independent halves: a summary calculated from total weight and
 * capacity, and a plan that loads the stones in pile order. The two can disagree, as 880 at 500
 * needs 2 trips by weight but 3 in the plan. The table of cases goes through the button click, two
 * tests call ReportMinimum directly, and the last one reads the plan back from the log and
 * recalculates it.
 */
#include "logic/minimum_report.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fakes.h"
#include "logic/handlers.h"

namespace zorvadin {
namespace {

using testing::Form;

// The log after "Минимален" on the given pile and capacity text.
struct ReportCase {
  const char* name;
  // GoogleTest finds this by argument lookup and prints the case's name in failure messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
  std::vector<std::string> pile;
  const char* capacity;
  const char* separator;
  std::string log;
  // False after a finished report, which turns its own button off; true when the capacity was
  // refused and the button stays available.
  bool reportButtonAfter;
};

const std::string kHeading = "За определяне на минимален брой курсове: \r\n";

// The figures are passed as text so that their format is checked too. They fit these rules: the
// full trips are the whole quotient after the capacity is rounded, the rest is the total minus
// full trips times the unrounded capacity, and one more trip is added only for a rest above zero.
// For 201 at 1.5 the divisor is 2, giving 100 full trips, a rest of 201 - 150 = 51 and 101 trips.
// For 350 at 2.5 it is 2 again, giving 175, a rest of -87.5 and no extra trip.
std::string summary(const char* total, const char* capacity, const char* full, const char* rest,
                    const char* trips) {
  return kHeading + "Общо тегло на камъните: " + total + "\r\n" +
         "Максимален товар за всеки курс: " + capacity + "\r\n" +
         "Брой напълно натоварени каруци: " + full + "\r\n" + "Последният курс пренася: " + rest +
         "\r\n" + "Общ брой курсове: " + trips + "\r\n" + "\r\n" +
         "Последователно натоварване: \r\n";
}

// A capacity that cannot be divided by ends the report here, without counts or plan. The value is
// still printed as it was read, so an empty text or "abc" shows as 0 and "0.5" as "0,5" with a
// comma separator.
std::string unusable(const char* total, const char* capacity) {
  return kHeading + "Общо тегло на камъните: " + total + "\r\n" +
         "Максимален товар за всеки курс: " + capacity + "\r\n" + std::string(kCapacityNotUsable) +
         "\r\n";
}

class ReportMinimumTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportMinimumTest, WritesSummaryAndSequentialPlan) {
  const ReportCase& c = GetParam();
  Form f({0.0F}, "statement\r\n");
  f.setPile(c.pile);
  f.form.decimalSeparator = c.separator;
  f.form.Text1[kCapacity].setText(c.capacity);
  // The cart and the load box get a value of their own, so that a report touching them would be
  // noticed.
  f.form.List1[kCart].append("77");
  f.form.Text1[kLoad].setText("77");

  Command1_Click(f.form, kReportMinimum);

  EXPECT_EQ(f.form.Text1[kLog].text(), c.log);
  EXPECT_EQ(f.form.Command1[kReportMinimum].enabled(), c.reportButtonAfter);
  EXPECT_TRUE(f.form.Text1[kCapacity].locked());
  // The pile, the cart, the load box and the other buttons stay as they were.
  EXPECT_EQ(f.form.List1[kPile].rows(), Rows(c.pile.begin(), c.pile.end()));
  EXPECT_EQ(f.form.List1[kCart].rows(), Rows{"77"});
  EXPECT_EQ(f.form.Text1[kLoad].text(), "77");
  // Position 4 is the report's own button, checked above. The other five are all 1 because
  // Form_Load did not run in this test.
  EXPECT_EQ(f.buttons().substr(0, 4) + f.buttons().substr(5), "11111");
}

// In the plan, trip 1 starts empty and puts a plus before each stone, while a later trip opened by
// a stone that did not fit starts with that stone. In FiveStones 350 + 180 = 530 is over 500, so
// 180 opens trip 2. An exact fit closes at once with the capacity and no equals sign, and the next
// trip starts empty, even if no stones are left. A stone heavier than the capacity closes the
// empty trip 1 with 0 and then travels alone, over the limit.
INSTANTIATE_TEST_SUITE_P(
    Piles, ReportMinimumTest,
    ::testing::Values(
        ReportCase{"FiveStones",
                   {"200", "150", "180", "100", "250"},
                   "500",
                   ".",
                   summary("880", "500", "1", "380", "2") + "Курс 1:  + 200 + 150 = 350\r\n"
                                                            "Курс 2: 180 + 100 = 280\r\n"
                                                            "Курс 3: 250 = 250\r\n",
                   false},
        ReportCase{"ExactFitClosesWithTheCapacity",
                   {"250", "250", "100"},
                   "500",
                   ".",
                   summary("600", "500", "1", "100", "2") + "Курс 1:  + 250 + 250 500\r\n"
                                                            "Курс 2:  + 100 = 100\r\n",
                   false},
        ReportCase{"StonesHeavierThanTheCapacity",
                   {"300", "300"},
                   "250",
                   ".",
                   summary("600", "250", "2", "100", "3") + "Курс 1:  = 0\r\n"
                                                            "Курс 2: 300 = 300\r\n"
                                                            "Курс 3: 300 = 300\r\n",
                   false},
        ReportCase{"LastTripEmptyAfterExactFit",
                   {"250", "250"},
                   "500",
                   ".",
                   summary("500", "500", "1", "0", "1") + "Курс 1:  + 250 + 250 500\r\n"
                                                          "Курс 2:  = 0\r\n",
                   false},
        ReportCase{"NegativeCapacity",
                   {"200", "150", "180", "100", "250"},
                   "-99",
                   ".",
                   summary("880", "-99", "-8", "88", "-7") + "Курс 1:  = 0\r\n"
                                                             "Курс 2: 200 = 200\r\n"
                                                             "Курс 3: 150 = 150\r\n"
                                                             "Курс 4: 180 = 180\r\n"
                                                             "Курс 5: 100 = 100\r\n"
                                                             "Курс 6: 250 = 250\r\n",
                   false},
        ReportCase{"FractionalCapacityWithComma",
                   {"200", "150"},
                   "2.5",
                   ",",
                   summary("350", "2,5", "175", "-87,5", "175") + "Курс 1:  = 0\r\n"
                                                                  "Курс 2: 200 = 200\r\n"
                                                                  "Курс 3: 150 = 150\r\n",
                   false},
        ReportCase{"FractionalCapacityRestWithComma",
                   {"100", "101"},
                   "1.5",
                   ",",
                   summary("201", "1,5", "100", "51", "101") + "Курс 1:  = 0\r\n"
                                                               "Курс 2: 100 = 100\r\n"
                                                               "Курс 3: 101 = 101\r\n",
                   false},
        ReportCase{"CapacityWithTrailingLetter",
                   {"20", "30"},
                   "50a",
                   ".",
                   summary("50", "50", "1", "0", "1") + "Курс 1:  + 20 + 30 50\r\nКурс 2:  = 0\r\n",
                   false},
        ReportCase{"EmptyCapacity", {"200", "150"}, "", ".", unusable("350", "0"), true},
        ReportCase{"ZeroCapacity", {"200", "150"}, "0", ".", unusable("350", "0"), true},
        ReportCase{"LetterCapacity", {"200", "150"}, "abc", ".", unusable("350", "0"), true},
        ReportCase{
            "CapacityRoundingToZero", {"200", "150"}, "0.5", ",", unusable("350", "0,5"), true},
        ReportCase{"CapacityBeyond32Bits",
                   {"200", "150"},
                   "9e9",
                   ".",
                   unusable("350", "9000000000"),
                   true},
        ReportCase{"CapacityJustBeyond32Bits",
                   {"200", "150"},
                   "3e9",
                   ".",
                   unusable("350", "3000000000"),
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportMinimumTest, FewerThanTwoStonesChangeNothing) {
  for (const std::vector<std::string>& pile :
       {std::vector<std::string>{}, std::vector<std::string>{"100"}}) {
    Form f({0.0F}, "statement\r\n");
    f.setPile(pile);
    // Called directly, not through the button, because the click would also lock the capacity box.
    ReportMinimum(f.form);
    EXPECT_EQ(f.form.Text1[kLog].text(), "statement\r\n");
    EXPECT_TRUE(f.form.Command1[kReportMinimum].enabled());
  }
}

TEST(ReportMinimumTest, NextFitNeverReopensATrip) {
  // 400 + 200 does not fit, so 200 opens trip 2 although 50 would still have
  // fitted into trip 1.
  Form f;
  f.setPile({"400", "200", "50"});
  ReportMinimum(f.form);
  const std::string& log = f.form.Text1[kLog].text();
  // Only the plan is searched for, as the summary is covered by the table. The capacity is the
  // form's initial 500.
  EXPECT_NE(log.find("Курс 1:  + 400 = 400\r\nКурс 2: 200 + 50 = 250\r\n"), std::string::npos)
      << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
}

// A trip of the plan as read back from its log line.
struct PlannedTrip {
  int number = 0;
  std::vector<std::string> stones;
  int sum = 0;
  // Set when the line has no equals sign before its last number, which is how the report closes a
  // trip that reaches the capacity.
  bool exactFit = false;
};

// Returns the trips in log order, or none when the plan heading is absent. Every line after the
// heading is taken for a trip and must hold a number and a closing weight. A last line without its
// line break would be left out.
std::vector<PlannedTrip> readPlan(const std::string& log) {
  const std::string planHeading = "Последователно натоварване: \r\n";
  std::vector<PlannedTrip> trips;
  std::size_t at = log.find(planHeading);
  if (at == std::string::npos) {
    return trips;
  }
  at += planHeading.size();
  for (std::size_t end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    std::istringstream line(log.substr(at, end - at));
    std::string word;
    std::string number;
    // Extraction skips runs of spaces, so the double space after the number in some lines makes no
    // difference, and the conversion below stops at the colon.
    line >> word >> number;  // "Курс" and "N:"
    PlannedTrip trip;
    trip.number = std::stoi(number);
    std::vector<std::string> words;
    while (line >> word) {
      words.push_back(word);
    }
    // For "+ 250 + 250 500" the word before the last is 250, so this is an exact fit; for "= 0" it
    // is the equals sign, so it is an empty trip with weight 0.
    trip.exactFit = words.size() < 2 || words[words.size() - 2] != "=";
    // The last word is the trip's weight, so the loop stops before it and does not count it as a
    // stone.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] != "+" && words[i] != "=") {
        trip.stones.push_back(words[i]);
      }
    }
    trip.sum = std::stoi(words.back());
    trips.push_back(trip);
  }
  return trips;
}

TEST(ReportMinimumTest, PlanOfAFullPileIsNextFitInPileOrder) {
  // These seven values repeat until the pile is full, which gives a mix of light and heavy stones
  // in a fixed order.
  Form f({0.1F, 0.7F, 0.4F, 0.9F, 0.3F, 0.55F, 0.05F});
  Form_Load(f.form);
  Command1_Click(f.form, kReportMinimum);
  const std::vector<PlannedTrip> trips = readPlan(f.form.Text1[kLog].text());
  ASSERT_FALSE(trips.empty());

  std::vector<std::string> carried;
  for (std::size_t t = 0; t < trips.size(); ++t) {
    const PlannedTrip& trip = trips[t];
    EXPECT_EQ(trip.number, static_cast<int>(t) + 1);
    int sum = 0;
    for (const std::string& stone : trip.stones) {
      sum += std::stoi(stone);
      carried.push_back(stone);
    }
    EXPECT_EQ(trip.sum, trip.exactFit ? 500 : sum) << "trip " << trip.number;
    // This limit holds because no stone here outweighs the capacity; a heavier one would travel
    // alone and exceed it.
    EXPECT_LE(sum, 500) << "trip " << trip.number;
    // A trip closes only when the next stone does not fit, or at the capacity.
    if (t + 1 < trips.size() && !trip.exactFit) {
      // A trip that follows one closed without an exact fit was opened by the stone that did not
      // fit, so it has a first stone to read.
      EXPECT_GT(sum + std::stoi(trips[t + 1].stones.at(0)), 500) << "trip " << trip.number;
    }
  }
  // Comparing the whole sequence shows that no stone is lost, repeated or moved out of pile order.
  EXPECT_EQ(Rows(carried.begin(), carried.end()), f.form.List1[kPile].rows());
}

}  // namespace
}  // namespace zorvadin
