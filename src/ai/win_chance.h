// Who is ahead, by the computer player's scores of the stones on the field.
#pragma once

// Player 1's share of the stones' scores (0.5 before the first move), as the display shows it.
float WinChanceOfPlayer1();
