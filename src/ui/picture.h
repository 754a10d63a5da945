// Full-screen pictures: uncompressed 16-colour bitmaps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Switches to a mode that fits the picture and draws it; ends the program with a message for a
// missing or invalid file.
void ShowBitmap(const std::string& fileName);
// The same for a file's bytes (at most the first megabyte of it counts).
void ShowBitmapFrom(const std::vector<uint8_t>& file);
// The title picture and its invitation to press a mouse key.
void ShowTitlePicture();
