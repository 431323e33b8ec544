// The player's ship: movement with the arrow keys, the Z and X armament swaps, contacts with
// blocks and armed blocks, and its drawing.
#pragma once

#include <cstdint>

#include "platform/kit_types.h"
#include "play/game_state.h"

// The Z and X presses of the last playing frame (g_zWasHeld, g_xWasHeld) are game state
// (play/game_state.h).

// One playing frame of the ship: arrow keys move it within its bounds, a new Z or X press swaps
// the current and the stocked armament.
void StepPlayer();
// Contacts of the ship with blocks (cost a tenth of the score) and armed blocks (pickups).
void ResolveContacts();
// Draws the ship at PlayerPosition().
void DrawPlayer(ModelHandle playerModel);

// The score after touching a block: the score times 0.9, both in single precision, truncated.
std::int64_t ContactPenalty(std::int64_t score);
