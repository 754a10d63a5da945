/*
 * Shows text pages until a mouse button is down; callers restore the screen.
 */
#pragma once

void ShowGameDescription();
void ShowAbout();
