// Where every event enters the program: the three handlers the window calls
// and the new pile that start-up and "Нов обем" share.
#pragma once

#include <cstdint>
#include <string_view>

#include "form_state.h"

namespace zorvadin {

inline constexpr int kPileSize = 50;

// The hidden label's message.
inline constexpr std::string_view kHiddenLabelMessage =
    "В това приложение липсва\r\nописание на сорс кода!";

// Once, after the window is created and before it is shown.
void Form_Load(MainForm& form);
// A click on button `index` (0 to 5); any other index does nothing.
void Command1_Click(MainForm& form, std::int16_t index);
// A click on label `index`; only the hidden corner label answers.
void Label1_Click(MainForm& form, std::int16_t index);

// Empties pile and cart, sets the buttons to their start-up state and deals
// 50 new weights into the pile.
void NewPile(MainForm& form);

// The weight a random value r in [0, 1) gives: floor(r * 280 + 10), in single
// precision, so from 10 to 289.
[[nodiscard]] int StoneWeight(float r);

}  // namespace zorvadin
