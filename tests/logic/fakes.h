// Stand-ins for the window's services, and a small fixture for the model.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "logic/form_state.h"

namespace zorvadin::testing {

// Replays the given values in a loop and counts how often it was seeded.
class FixedRandom final : public RandomSource {
 public:
  explicit FixedRandom(std::vector<float> values = {0.0F}) : values_(std::move(values)) {}
  void seedFromClock() override { ++seeds; }
  float next() override {
    const float value = values_[at_ % values_.size()];
    ++at_;
    return value;
  }
  int seeds = 0;

 private:
  std::vector<float> values_;
  std::size_t at_ = 0;
};

class RecordingMessages final : public MessageBoxHost {
 public:
  void showOkCancel(const MessageBoxRequest& request) override { shown.push_back(request); }
  std::vector<MessageBoxRequest> shown;
};

// A model as the window creates it, with a recorded message box and a fixed
// random source.
struct Form {
  explicit Form(std::vector<float> values = {0.0F}, std::string log = {})
      : random(std::move(values)), form(random, messages, std::move(log)) {}
  FixedRandom random;
  RecordingMessages messages;
  MainForm form;

  // Replaces the pile by the given rows, without selection.
  template <typename Container = std::vector<std::string>>
  void setPile(const Container& rows) {
    form.List1[kPile].clear();
    for (const std::string& row : rows) {
      form.List1[kPile].append(row);
    }
  }
  // The enabled flags of the six buttons as a string of 0s and 1s.
  [[nodiscard]] std::string buttons() const {
    std::string flags;
    for (const CommandButton& button : form.Command1) {
      flags += button.enabled() ? '1' : '0';
    }
    return flags;
  }
};

}  // namespace zorvadin::testing
