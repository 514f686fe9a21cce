// Numbers as text in the C locale (decimal point), whatever locale the user runs.
#pragma once

#include <wx/string.h>

#include <string>

// printf-style formatting of one double ("%g", "%.2f" …) in the C locale.
std::string FormatDoubleC(double value, const char* format = "%g");
wxString FormatDouble(double value, const char* format = "%g");

// Whole text (surrounding blanks allowed) as a number in the C locale; false on any other text,
// on overflow, or on an empty text. *out is unchanged on failure.
bool ParseDoubleC(const std::string& text, double* out);
bool ParseDouble(const wxString& text, double* out);
bool ParseLongC(const std::string& text, long* out, int base = 10);
bool ParseLong(const wxString& text, long* out, int base = 10);
