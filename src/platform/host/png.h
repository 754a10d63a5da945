// PNG pictures of the screen: screenshots, and the golden pictures the tests compare with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes 0x00RRGGBB pixels as an 8-bit RGB PNG (atomically). False when it cannot be written.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height);
// Reads an 8-bit RGB or RGBA, non-interlaced PNG. False for anything else.
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height);
