// Where every event enters the program: the three handlers the window calls.
// Each runs one operation to its end; the capacity box's lock is set here,
// before the operation it guards.
#pragma once

#include <cstdint>
#include <string_view>

#include "form_state.h"

namespace zorvadin {

// The hidden label's message.
inline constexpr std::string_view kHiddenLabelMessage =
    "В това приложение липсва\r\nописание на сорс кода!";

// Once, after the window is created and before it is shown.
void Form_Load(MainForm& form);
// A click on button `index` (0 to 5); any other index does nothing.
void Command1_Click(MainForm& form, std::int16_t index);
// A click on label `index`; only the hidden corner label answers.
void Label1_Click(MainForm& form, std::int16_t index);

}  // namespace zorvadin
