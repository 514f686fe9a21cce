// Pictures embedded in the program as PNG data.
#pragma once

#include <wx/bitmap.h>

#include <cstddef>

// A bitmap decoded from PNG bytes; the null bitmap when they do not decode.
wxBitmap BitmapFromPng(const unsigned char* data, size_t size);
