// Reads the input as a stream of what a pupil does in the window: the first
// eight bytes seed the piles, then every event the window allows is chosen
// by the next bytes.  After each event every stone must be in one place, the
// load box must show the cart and the buttons and lock must follow the modes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "logic/handlers.h"
#include "pupil_events.h"

namespace {

// Hands out the input's bytes as numbers below a bound; at the end of the
// input it gives 0 and says so.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool done() const { return at_ >= size_; }
  std::uint64_t word() {
    std::uint64_t w = 0;
    for (int i = 0; i < 8; ++i) {
      w = (w << 8U) | byte();
    }
    return w;
  }
  int operator()(int bound) {
    unsigned value = byte();
    if (bound > 256) {
      value = (value << 8U) | byte();
    }
    return static_cast<int>(value % static_cast<unsigned>(bound));
  }

 private:
  unsigned byte() { return at_ < size_ ? data_[at_++] : 0U; }
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorvadin;
  ByteReader reader(data, size);
  testing::SeededRandom piles(reader.word());
  testing::RecordingMessages messages;
  MainForm form(piles, messages, "statement\r\n");
  Form_Load(form);
  testing::SequenceChecker checker(form, messages);
  if (!checker.startProblem().empty()) {
    std::fprintf(stderr, "after start-up: %s\n", checker.startProblem().c_str());
    std::abort();
  }
  std::vector<testing::Event> events;
  while (!reader.done() && events.size() < 5000) {
    events.push_back(testing::DrawEvent(form, reader));
    const std::string problem = checker.Step(form, events.back());
    if (!problem.empty()) {
      std::fprintf(stderr, "after event %zu, %s\nshortest failing prefix:\n%s", events.size() - 1,
                   problem.c_str(), testing::DescribePrefix(events, events.size()).c_str());
      std::abort();
    }
  }
  return 0;
}
