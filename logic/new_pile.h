// The pile of stones: how many there are, what one weighs, and the new pile
// that start-up and "Нов обем" deal.
#pragma once

#include "form_state.h"

namespace zorvadin {

inline constexpr int kPileSize = 50;

// Empties pile and cart, sets the buttons to their start-up state and deals
// 50 new weights into the pile.
void NewPile(MainForm& form);

// The weight a random value r in [0, 1) gives: floor(r * 280 + 10), in single
// precision, so from 10 to 289.
[[nodiscard]] int StoneWeight(float r);

}  // namespace zorvadin
