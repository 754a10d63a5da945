// The computer player's opinion for a human: a suggested move and the chance of winning.
#pragma once

void SuggestMove();
void ShowWinChance();
// Player 1's share of the stones' scores (0.5 before the first move), as the display shows it.
float WinChanceOfPlayer1();
