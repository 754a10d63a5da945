#pragma once

// IQ, strategy and the density calculation.
void ComputerPlayerDialog();
