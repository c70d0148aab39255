// Random sequences of what a pupil can do in the window, checked after every
// event.  ZORVADIN_SEQUENCES sets how many sequences run in all shards
// together (the sanitizer build runs fewer), ZORVADIN_SEED the first seed (a
// soak run picks its own).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fakes.h"
#include "logic/handlers.h"
#include "pupil_events.h"

namespace zorvadin {
namespace {

using testing::DescribePrefix;
using testing::Event;
using testing::SeededRandom;
using testing::SequenceChecker;

constexpr int kEventsPerSequence = 200;

// Runs the sequence of one seed; returns the failure report, or the empty text.
// `events` is left holding the events that ran.
std::string runSequence(std::uint64_t seed, std::vector<Event>& events) {
  events.clear();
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

// Each shard says how many sequences and events it ran, and fails when that
// is fewer than it was given: a soak that runs nothing must not pass.
TEST_P(EventSequences, EveryStoneStaysInOnePlaceAndTheModesHold) {
  const std::optional<std::uint64_t> sequences =
      testing::NumberFromEnvironment("ZORVADIN_SEQUENCES", 100000);
  const std::optional<std::uint64_t> firstSeed = testing::NumberFromEnvironment("ZORVADIN_SEED", 1);
  ASSERT_TRUE(sequences && firstSeed)
      << "ZORVADIN_SEQUENCES and ZORVADIN_SEED take decimal digits only";
  const std::uint64_t shard = GetParam();
  // This shard's seeds: first + shard, first + shard + kShards, and so on.
  const std::uint64_t given = *sequences > shard ? (*sequences - shard - 1) / kShards + 1 : 0;
  RecordProperty("sequences_of_all_shards", std::to_string(*sequences));
  RecordProperty("events_per_sequence", std::to_string(kEventsPerSequence));
  RecordProperty("first_seed", std::to_string(*firstSeed));

  const auto start = std::chrono::steady_clock::now();
  std::vector<Event> events;
  events.reserve(kEventsPerSequence);
  std::uint64_t ran = 0;
  std::uint64_t eventsRun = 0;
  int failures = 0;
  for (std::uint64_t s = shard; s < *sequences && failures < 3; s += kShards) {
    const std::string problem = runSequence(*firstSeed + s, events);
    ++ran;
    eventsRun += events.size();
    if (!problem.empty()) {
      ADD_FAILURE() << problem << "to run this sequence alone: ZORVADIN_SEED=" << *firstSeed + s
                    << " ZORVADIN_SEQUENCES=1 zorvadin_logic_tests"
                    << " --gtest_filter='Shards/EventSequences.*/Shard0'";
      ++failures;
    }
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("shard %llu of %llu: %llu of %llu sequences, %llu events, %d failed, %.1f s\n",
              static_cast<unsigned long long>(shard), static_cast<unsigned long long>(kShards),
              static_cast<unsigned long long>(ran), static_cast<unsigned long long>(given),
              static_cast<unsigned long long>(eventsRun), failures, seconds.count());
  RecordProperty("sequences_run", std::to_string(ran));
  RecordProperty("events_run", std::to_string(eventsRun));
  EXPECT_GT(ran, 0U) << "ZORVADIN_SEQUENCES=" << *sequences << " gives this shard nothing to run; "
                     << kShards << " shards need at least " << kShards << " sequences";
  EXPECT_EQ(ran, given) << "this shard ran fewer sequences than it was given"
                        << (failures >= 3 ? ", stopping after 3 failures" : "");
  if (failures == 0) {
    EXPECT_EQ(eventsRun, ran * kEventsPerSequence) << "a sequence ended before its last event";
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, EventSequences, ::testing::Range<std::uint64_t>(0, kShards),
                         [](const auto& info) { return "Shard" + std::to_string(info.param); });

}  // namespace
}  // namespace zorvadin
