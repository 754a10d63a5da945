// Full-screen pictures: uncompressed 16-colour bitmaps.
#pragma once

#include <string>

// Switches to a mode that fits the picture and draws it; ends the program with a message for a
// missing or invalid file.
void ShowBitmap(const std::string& fileName);
// The title picture and its invitation to press a mouse key.
void ShowTitlePicture();
