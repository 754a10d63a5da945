// The computer player's opinion for a human: a suggested move and the chance of winning.
#pragma once

void SuggestMove();
void ShowWinChance();
