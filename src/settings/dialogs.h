// The settings dialogs of the options menu.
#pragma once

void GridStyleDialog();
void PlayerModeDialog();
void MusicDialog();
