#pragma once

// The program: start-up, then the main loop, which never returns. The program ends through
// EndProgram.
void RunProgram();
