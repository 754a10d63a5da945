#pragma once

// Removes the last move (human against human) or the last two (human against computer).
void TakeBack();
