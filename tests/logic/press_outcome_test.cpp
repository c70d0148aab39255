#include "logic/press_outcome.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fakes.h"
#include "logic/handlers.h"

namespace zorvadin {
namespace {

// A step of the pupil's: press button `index`, or choose row `row` of list
// `index` (-1: no row).
struct Step {
  bool pressed;
  int index;
  int row;
};
constexpr Step press(int button) { return {true, button, 0}; }
constexpr Step choose(int list, int row) { return {false, list, row}; }

// The facts of an outcome in one line, only those its kind carries.
std::string facts(const PressOutcome& o) {
  switch (o.kind) {
    case Outcome::Unchanged:
      return "unchanged";
    case Outcome::NoStoneChosen:
      return "no stone chosen";
    case Outcome::PileDealt:
      return "pile " + std::to_string(o.pile.stones) + " total " + o.pile.total + " lightest " +
             o.pile.lightest + " heaviest " + o.pile.heaviest + " first " + o.pile.first +
             (o.dropped ? ", dropped trips " + std::to_string(o.dropped->run.trips) + " cart " +
                              std::to_string(o.dropped->stonesOnCart) + " load " + o.dropped->load
                        : "");
    case Outcome::Loaded:
      return "loaded " + o.stone + " load " + o.load + "/" + o.capacity + " room " + o.room;
    case Outcome::Overloaded:
      return "overloaded " + o.stone + " load " + o.load + "/" + o.capacity + " over " + o.excess;
    case Outcome::Unloaded:
      return "unloaded " + o.stone + " load " + o.load + " room " + o.room + " over " + o.excess;
    case Outcome::TripSent:
      return "trip " + std::to_string(o.trip) + " load " + o.load +
             (o.full ? " full" : " not full") + " left " + std::to_string(o.stonesLeft);
    case Outcome::EmptyTripSent:
      return "empty trip, trips " + std::to_string(o.run.trips);
    case Outcome::RunFinished:
      return "run done: trip " + std::to_string(o.trip) + (o.full ? " full" : " not full") +
             ", trips " + std::to_string(o.run.trips) + " full " + std::to_string(o.run.fullTrips) +
             " minimum " + (o.minimum ? std::to_string(*o.minimum) : "none");
    case Outcome::Report:
      return "report total " + o.report.total + "/" + o.report.capacity + " minimum " +
             (o.report.minimum
                  ? std::to_string(*o.report.minimum) + " full carts " +
                        std::to_string(o.report.fullCarts) + " last " + o.report.lastTrip
                  : "none") +
             ", plan trips " + std::to_string(o.planTrips) + " full " +
             std::to_string(o.planFullTrips);
  }
  return "?";
}

struct Case {
  const char* name;
  std::vector<std::string> pile;
  std::string capacity;
  std::vector<Step> steps;  // the last press is the one described
  std::string expected;
};

const Case kCases[] = {
    {"NewPileDealt",
     {},
     "500",
     {press(kNewPile)},
     "pile 50 total 6935 lightest 10 heaviest 289 first 10"},
    {"ManualStartTellsThePile",
     {"200", "150", "100", "250", "50"},
     "500",
     {press(kStartManual)},
     "pile 5 total 750 lightest 50 heaviest 250 first 200"},
    // What "Нов обем" drops of a manual run: the trips sent off (an empty
    // cart sent off is none) and the stones on the cart.
    {"NewPileTellsTheRunItDropped",
     {"200", "150", "100", "250", "50"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), press(kCommitTrip),
      press(kCommitTrip), choose(kPile, 0), press(kLoadStone), choose(kPile, 0), press(kLoadStone),
      press(kNewPile)},
     "pile 50 total 6935 lightest 10 heaviest 289 first 10, dropped trips 1 cart 2 load 250"},
    {"NewPileAfterTheReportDropsNoRun",
     {"200", "150", "100", "250", "50"},
     "500",
     {press(kReportMinimum), press(kNewPile)},
     "pile 50 total 6935 lightest 10 heaviest 289 first 10"},
    {"LoadWithinCapacity",
     {"200", "150", "100", "250", "50"},
     "500",
     {press(kStartManual), choose(kPile, 1), press(kLoadStone)},
     "loaded 150 load 150/500 room 350"},
    {"LoadToTheCapacityLeavesNoRoom",
     {"250", "250", "10"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), choose(kPile, 0),
      press(kLoadStone)},
     "loaded 250 load 500/500 room 0"},
    {"LoadAboveTheCapacity",
     {"300", "250", "10"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), choose(kPile, 0),
      press(kLoadStone)},
     "overloaded 250 load 550/500 over 50"},
    {"LoadWithNothingChosen",
     {"300", "250"},
     "500",
     {press(kStartManual), press(kLoadStone)},
     "no stone chosen"},
    {"UnloadTheChosenStone",
     {"300", "250", "10"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), choose(kPile, 0), press(kLoadStone),
      choose(kCart, 0), press(kUnloadStone)},
     "unloaded 300 load 250 room 250 over "},
    {"UnloadLeavingTheCartTooHeavy",
     {"300", "250", "10", "20"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), choose(kPile, 0), press(kLoadStone),
      choose(kPile, 1), press(kLoadStone), choose(kCart, 2), press(kUnloadStone)},
     "unloaded 20 load 550 room  over 50"},
    {"UnloadWithNothingChosen",
     {"300", "250"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), choose(kCart, -1),
      press(kUnloadStone)},
     "no stone chosen"},
    {"TripNotFull",
     {"200", "150", "100"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), press(kCommitTrip)},
     "trip 1 load 200 not full left 2"},
    {"SecondTripFull",
     {"200", "250", "250", "100"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), press(kCommitTrip),
      choose(kPile, 0), press(kLoadStone), choose(kPile, 0), press(kLoadStone), press(kCommitTrip)},
     "trip 2 load 500 full left 1"},
    {"EmptyCartIsNoTrip",
     {"200", "150"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), press(kCommitTrip),
      press(kCommitTrip)},
     "empty trip, trips 1"},
    {"EmptyCartsLeaveTheTripNumber",
     {"200", "150"},
     "500",
     {press(kStartManual), press(kCommitTrip), choose(kPile, 0), press(kLoadStone),
      press(kCommitTrip)},
     "trip 1 load 200 not full left 1"},
    {"LastTripEndsTheRun",
     {"250", "250", "100"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), choose(kPile, 0), press(kLoadStone),
      press(kCommitTrip), choose(kPile, 0), press(kLoadStone), press(kCommitTrip)},
     "run done: trip 2 not full, trips 2 full 1 minimum 2"},
    {"RunAboveTheMinimum",
     {"300", "300", "300"},
     "500",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), press(kCommitTrip),
      choose(kPile, 0), press(kLoadStone), press(kCommitTrip), choose(kPile, 0), press(kLoadStone),
      press(kCommitTrip)},
     "run done: trip 3 not full, trips 3 full 0 minimum 2"},
    {"ReportCountsThePlan",
     {"250", "250", "300", "300", "200"},
     "500",
     {press(kReportMinimum)},
     "report total 1300/500 minimum 3 full carts 2 last 300, plan trips 3 full 2"},
    {"ReportPlanEndingFullHasNoEmptyTrip",
     {"250", "250", "300", "200"},
     "500",
     {press(kReportMinimum)},
     "report total 1000/500 minimum 2 full carts 2 last 0, plan trips 2 full 2"},
    {"ReportWithAnUnusableCapacityHasNoPlan",
     {"250", "250"},
     "0",
     {press(kReportMinimum)},
     "report total 500/0 minimum none, plan trips 0 full 0"},
    {"ReportOfOneStoneChangesNothing", {"250"}, "500", {press(kReportMinimum)}, "unchanged"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PressOutcomeTest : public ::testing::TestWithParam<Case> {};

TEST_P(PressOutcomeTest, FactsOfTheLastPress) {
  const Case& c = GetParam();
  // Ten values that deal weights 10 to 289 (10 + 280 r, r = 0, 0.1, ... 0.99...).
  testing::Form f({0.0F, 0.1F, 0.2F, 0.3F, 0.4F, 0.5F, 0.6F, 0.7F, 0.8F, 0.999F});
  Form_Load(f.form);
  if (!c.pile.empty()) {
    f.setPile(c.pile);
  }
  f.form.Text1[kCapacity].type(c.capacity);
  PressOutcome last;
  for (const Step& step : c.steps) {
    if (!step.pressed) {
      f.form.List1.at(static_cast<std::size_t>(step.index)).select(step.row);
      continue;
    }
    const BeforePress before = TakeBeforePress(f.form);
    Command1_Click(f.form, static_cast<std::int16_t>(step.index));
    last = OutcomeOfPress(step.index, before, f.form);
  }
  EXPECT_EQ(facts(last), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Presses, PressOutcomeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return info.param.name;
                         });

// The state a pupil asks for, and why the capacity box is locked, after a
// few presses on the pile 300, 250, 10 with carts of 500.
struct StateCase {
  const char* name;
  std::vector<Step> steps;
  std::string expected;
};

// Why each button is off, by button: "-" on, "b" before the manual run,
// "o" the cart overloaded, "r" the report written, "m" the manual run on.
std::string off(const MainForm& form) {
  std::string why;
  for (int button = kNewPile; button <= kStartManual; ++button) {
    why += "-borm"[static_cast<int>(WhyButtonOff(form, button))];
  }
  return why;
}

std::string state(const MainForm& form) {
  const RunState s = StateOfRun(form);
  const char* lock[] = {"open", "after report", "manual run"};
  return std::string(s.manual ? "manual" : "not manual") + ", load '" + s.load + "'/" + s.capacity +
         " room '" + s.room + "' over '" + s.excess + "', pile " + std::to_string(s.stonesInPile) +
         " cart " + std::to_string(s.stonesOnCart) + ", trips " + std::to_string(s.run.trips) +
         " full " + std::to_string(s.run.fullTrips) + ", " +
         lock[static_cast<int>(CapacityLockOf(form))] + ", off " + off(form);
}

const StateCase kStates[] = {
    {"AtStart",
     {},
     "not manual, load ''/500 room '500' over '', pile 3 cart 0, trips 0 full 0, open, off -bbb--"},
    {"AfterReport",
     {press(kReportMinimum)},
     "not manual, load ''/500 room '500' over '', pile 3 cart 0, trips 0 full 0, after report, "
     "off -bbbr-"},
    {"ManualOverloaded",
     {press(kStartManual), choose(kPile, 0), press(kLoadStone), choose(kPile, 0),
      press(kLoadStone)},
     "manual, load '550'/500 room '' over '50', pile 1 cart 2, trips 0 full 0, manual run, off "
     "-o-omm"},
    {"ManualAfterTwoTrips",
     {press(kStartManual), choose(kPile, 1), press(kLoadStone), choose(kPile, 1), press(kLoadStone),
      press(kCommitTrip), press(kCommitTrip), choose(kPile, 0), press(kLoadStone),
      press(kCommitTrip)},
     "manual, load ''/500 room '500' over '', pile 0 cart 0, trips 2 full 0, manual run, off "
     "----mm"},
    {"NewPileOpensTheCapacity",
     {press(kStartManual), press(kNewPile)},
     "not manual, load ''/500 room '500' over '', pile 50 cart 0, trips 0 full 0, open, off "
     "-bbb--"},
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class RunStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(RunStateTest, StateAfterThePresses) {
  const StateCase& c = GetParam();
  testing::Form f({0.5F});
  Form_Load(f.form);
  f.setPile(std::vector<std::string>{"300", "250", "10"});
  for (const Step& step : c.steps) {
    if (step.pressed) {
      Command1_Click(f.form, static_cast<std::int16_t>(step.index));
    } else {
      f.form.List1.at(static_cast<std::size_t>(step.index)).select(step.row);
    }
  }
  EXPECT_EQ(state(f.form), c.expected);
}

INSTANTIATE_TEST_SUITE_P(States, RunStateTest, ::testing::ValuesIn(kStates),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace zorvadin
