// Texts the project stream stores as GBK bytes. ASCII without NUL reads the same in GBK and
// needs no character converter; nearly every text of a project is such. The rest goes through
// the GBK conversions of base/text.h, with the same result.
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

// FromGbk(bytes, length).
wxString GbkBytesToText(const char* bytes, size_t length);
inline wxString GbkBytesToText(const std::string& bytes) { return GbkBytesToText(bytes.data(), bytes.size()); }
// Text of ASCII bytes, without a locale conversion.
wxString AsciiBytesToText(const char* bytes, size_t length);

// The bytes WriteGbkString32 writes for the text, length field included.
size_t GbkString32Size(const wxString& text, size_t maxBytes = SIZE_MAX);

// out.String32(ToGbkCut(text, maxBytes)); with the default no cut, as out.String32(ToGbk(text)).
void WriteGbkString32(CByteWriter& out, const wxString& text, size_t maxBytes = SIZE_MAX);

// What the user is told when a text holds characters the project file cannot hold: the
// characters are named, and the text is not taken.
wxString UnstorableTextMessage(const wxString& chars);
// Whether the project file can hold the typed text as it stands; otherwise the user is told which
// characters it cannot hold, and false.
bool CheckStorableText(const wxString& text);
