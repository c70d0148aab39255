// Random sequences of what a pupil can do in the window, checked after every
// event.  ZORVADIN_SEQUENCES sets how many sequences run (the sanitizer build
// runs fewer), ZORVADIN_SEED the first seed (a soak run picks its own).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "event_model.h"
#include "fakes.h"
#include "logic/startup.h"

namespace zorvadin {
namespace {

using testing::DescribePrefix;
using testing::Event;
using testing::SeededRandom;
using testing::SequenceChecker;

constexpr int kEventsPerSequence = 200;

std::uint64_t fromEnvironment(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : otherwise;
}

// Runs the sequence of one seed; returns the failure report, or the empty text.
std::string runSequence(std::uint64_t seed, std::vector<Event>& events) {
  SeededRandom piles(seed);
  testing::RecordingMessages messages;
  MainForm form(piles, messages, "statement\r\n");
  Form_Load(form);
  SequenceChecker checker(form, messages);
  if (!checker.startProblem().empty()) {
    return "seed " + std::to_string(seed) + ": after start-up " + checker.startProblem();
  }
  std::mt19937_64 choices(seed ^ 0x9E3779B97F4A7C15ULL);
  const auto pick = [&choices](int n) {
    return static_cast<int>(std::uniform_int_distribution<std::uint64_t>(
        0, static_cast<std::uint64_t>(n) - 1)(choices));
  };
  events.clear();
  for (int i = 0; i < kEventsPerSequence; ++i) {
    events.push_back(testing::DrawEvent(form, pick));
    const std::string problem = checker.Step(form, events.back());
    if (!problem.empty()) {
      return "seed " + std::to_string(seed) + ": after event " + std::to_string(i) + ", " +
             problem + "\nshortest failing prefix (" + std::to_string(i + 1) + " events):\n" +
             DescribePrefix(events, events.size());
    }
  }
  return {};
}

// The sequences are dealt round-robin to a few shards, so that the test run
// checks them on several cores at once.
constexpr std::uint64_t kShards = 4;

class EventSequences : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(EventSequences, EveryStoneStaysInOnePlaceAndTheModesHold) {
  const std::uint64_t sequences = fromEnvironment("ZORVADIN_SEQUENCES", 100000);
  const std::uint64_t firstSeed = fromEnvironment("ZORVADIN_SEED", 1);
  RecordProperty("sequences_of_all_shards", std::to_string(sequences));
  RecordProperty("events_per_sequence", std::to_string(kEventsPerSequence));
  RecordProperty("first_seed", std::to_string(firstSeed));
  std::vector<Event> events;
  events.reserve(kEventsPerSequence);
  int failures = 0;
  for (std::uint64_t s = GetParam(); s < sequences && failures < 3; s += kShards) {
    const std::string problem = runSequence(firstSeed + s, events);
    if (!problem.empty()) {
      ADD_FAILURE() << problem;
      ++failures;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, EventSequences, ::testing::Range<std::uint64_t>(0, kShards),
                         [](const auto& info) { return "Shard" + std::to_string(info.param); });

}  // namespace
}  // namespace zorvadin
