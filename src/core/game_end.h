#pragma once

// The result panel and "Play again?": returns with a new game after YES; NO ends the program.
void EndGame(int winner);
