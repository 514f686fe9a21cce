// Text at the program's boundaries: UTF-8 literals from the source, GBK bytes in files and
// devices. Byte limits count GBK bytes and cut on a character boundary.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string>

// A UTF-8 literal of the source as a wxString, independent of the run-time locale.
wxString U8(const char* utf8);

// What the system says of an error number (strerror), in the language of the process's messages
// locale, read as UTF-8 whatever the process's character set ("C" would give '?' for Chinese).
// Safe to call from any thread.
wxString SystemErrorText(int error);

// GBK bytes of a string; a character GBK cannot hold becomes '?'.
std::string ToGbk(const wxString& text);

// GBK bytes of a string; false (and *out untouched) when a character cannot be encoded.
bool ToGbkStrict(const wxString& text, std::string* out);

// The string stored as GBK bytes; an invalid byte becomes U+FFFD, never a lost string.
wxString FromGbk(const char* bytes, size_t length);
wxString FromGbk(const std::string& bytes);

// Length of the longest prefix of GBK bytes that fits in maxBytes without splitting a character.
size_t GbkPrefixLength(const char* bytes, size_t length, size_t maxBytes);

// GBK bytes of text, cut on a character boundary to at most maxBytes.
std::string ToGbkCut(const wxString& text, size_t maxBytes);

// GBK bytes of text when they fit in maxBytes; false when the text is longer (nothing cut).
bool ToGbkLimited(const wxString& text, size_t maxBytes, std::string* out);

// GBK byte count of text.
size_t GbkLength(const wxString& text);
