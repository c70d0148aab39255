// The logic's cost: each handler at the program's 50 stones, and the
// minimum report and a whole manual loading at 500, 5 000 and 50 000 stones,
// reported per stone so that linear growth shows as a flat line.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "logic/form_state.h"
#include "logic/handlers.h"
#include "logic/manual_trips.h"
#include "logic/minimum_report.h"
#include "logic/new_pile.h"
#include "logic/number_text.h"

namespace {

using namespace zorvadin;

// A fixed, repeating sequence of values, so that every run sees the same pile.
class CyclingRandom final : public RandomSource {
 public:
  void seedFromClock() override {}
  float next() override {
    // Fractions k / 97 are spread over [0, 1) and give every weight range.
    at_ = (at_ + 37) % 97;
    return static_cast<float>(at_) / 97.0F;
  }

 private:
  unsigned at_ = 0;
};

class NoMessages final : public MessageBoxHost {
 public:
  void showOkCancel(const MessageBoxRequest& /*request*/) override {}
};

struct Model {
  CyclingRandom random;
  NoMessages messages;
  MainForm form{random, messages};

  // A pile of `stones` rows, dealt as the program deals them, without selection.
  explicit Model(int stones) {
    form.List1[kPile].clear();
    for (int i = 0; i < stones; ++i) {
      form.List1[kPile].append(IntText(StoneWeight(random.next())));
    }
  }
};

// Reports a counter as time per item: `items` per iteration, inverted rate.
void perItem(benchmark::State& state, const char* name, double items) {
  state.counters[name] = benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Handlers too quick to pause the timer around: each iteration prepares a
// batch of models untimed, then times the handler once on each.
constexpr std::size_t kBatch = 64;

template <typename Prepare, typename Handler>
void timeBatch(benchmark::State& state, Prepare prepare, Handler handler) {
  for (auto _ : state) {
    std::vector<std::unique_ptr<Model>> models;
    models.reserve(kBatch);
    for (std::size_t i = 0; i < kBatch; ++i) {
      models.push_back(std::make_unique<Model>(kPileSize));
      prepare(models.back()->form);
    }
    const auto start = std::chrono::steady_clock::now();
    for (const auto& model : models) {
      handler(model->form);
    }
    const auto stop = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  perItem(state, "per_call", static_cast<double>(kBatch));
}

void BM_NewPile(benchmark::State& state) {
  Model model(kPileSize);
  for (auto _ : state) {
    NewPile(model.form);
    benchmark::DoNotOptimize(&model.form.List1[kPile].rows());
  }
  perItem(state, "per_stone", kPileSize);
}
BENCHMARK(BM_NewPile);

// The manual mode as the "Пореден курс" button leaves it, with pile row 0 chosen.
void startManual(MainForm& form) {
  Command1_Click(form, kStartManual);
  form.List1[kPile].select(0);
}

void BM_LoadStone(benchmark::State& state) {
  timeBatch(state, startManual, [](MainForm& form) { Command1_Click(form, kLoadStone); });
}
BENCHMARK(BM_LoadStone)->UseManualTime();

void BM_UnloadStone(benchmark::State& state) {
  timeBatch(
      state,
      [](MainForm& form) {
        startManual(form);
        Command1_Click(form, kLoadStone);  // leaves the new cart row chosen
      },
      [](MainForm& form) { Command1_Click(form, kUnloadStone); });
}
BENCHMARK(BM_UnloadStone)->UseManualTime();

void BM_CommitTrip(benchmark::State& state) {
  timeBatch(
      state,
      [](MainForm& form) {
        startManual(form);
        for (int stone = 0; stone < 3; ++stone) {
          form.List1[kPile].select(0);
          Command1_Click(form, kLoadStone);
        }
      },
      [](MainForm& form) { Command1_Click(form, kCommitTrip); });
}
BENCHMARK(BM_CommitTrip)->UseManualTime();

// "Минимален" at capacity 500 over a pile of state.range(0) stones.
void BM_ReportMinimum(benchmark::State& state) {
  const auto stones = static_cast<int>(state.range(0));
  Model model(stones);
  model.form.Text1[kCapacity].setText("500");
  for (auto _ : state) {
    ReportMinimum(model.form);
    benchmark::DoNotOptimize(model.form.Text1[kLog].text().data());
  }
  state.counters["log_bytes"] = static_cast<double>(model.form.Text1[kLog].text().size());
  perItem(state, "per_stone", stones);
}
BENCHMARK(BM_ReportMinimum)->Arg(kPileSize)->Arg(500)->Arg(5000)->Arg(50000);

// A whole manual loading, as a pupil would click it: choose pile row 0 and
// load until the cart is over capacity, unload the stone that did not fit,
// send the cart off, and again until the pile is empty.
void loadEverything(MainForm& form) {
  ListBox& pile = form.List1[kPile];
  while (pile.count() > 0) {
    while (pile.count() > 0 && form.Command1[kLoadStone].enabled()) {
      pile.select(0);
      Command1_Click(form, kLoadStone);
    }
    if (!form.Command1[kLoadStone].enabled()) {
      Command1_Click(form, kUnloadStone);  // the last stone loaded is the chosen one
    }
    Command1_Click(form, kCommitTrip);
  }
}

void BM_ManualTrips(benchmark::State& state) {
  const auto stones = static_cast<int>(state.range(0));
  std::size_t logBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<Model>(stones);
    model->form.Text1[kCapacity].setText("500");
    Command1_Click(model->form, kStartManual);
    state.ResumeTiming();
    loadEverything(model->form);
    benchmark::DoNotOptimize(model->form.Text1[kLog].text().data());
    state.PauseTiming();
    logBytes = model->form.Text1[kLog].text().size();
    model.reset();
    state.ResumeTiming();
  }
  state.counters["log_bytes"] = static_cast<double>(logBytes);
  perItem(state, "per_stone", stones);
}
BENCHMARK(BM_ManualTrips)
    ->Arg(kPileSize)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
