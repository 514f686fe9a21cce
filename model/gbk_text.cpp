// GBK texts of the project stream with a converter-free path for plain ASCII.
#include "model/gbk_text.h"

#include "base/byte_order.h"
#include "base/gbk_chars.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "model/project_file.h"

#include <algorithm>

namespace {

bool IsPlainAscii(const wxString& text) {
    const wxStringCharType* chars = text.wx_str();
    // NUL and anything from 0x80 up sends the text to the converter; the unsigned cast makes a
    // negative character fail the test too.
    for (size_t i = 0, n = text.length(); i < n; ++i)
        if (chars[i] == 0 || static_cast<uint32_t>(chars[i]) >= 0x80) return false;
    return true;
}

}  // namespace

wxString AsciiBytesToText(const char* bytes, size_t length) {
    wxStringCharType wide[512];
    // Up to 512 bytes are widened on the stack and become a string in one step; longer input is
    // appended character by character.
    if (length <= sizeof wide / sizeof wide[0]) {
        for (size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(bytes[i]);
        return wxString(wide, length);
    }
    wxString text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) text.append(1, static_cast<wxUniChar>(static_cast<unsigned char>(bytes[i])));
    return text;
}

wxString GbkBytesToText(const char* bytes, size_t length) { return FromGbk(bytes, length); }

size_t GbkString32Size(const wxString& text, size_t maxBytes) {
    // Both branches mirror WriteGbkString32 and must change with it: four length bytes, then the
    // text. "abc" gives 7, or 6 with maxBytes 2.
    if (IsPlainAscii(text)) return 4 + std::min(text.length(), maxBytes);
    return 4 + (maxBytes == SIZE_MAX ? ToGbk(text) : ToGbkCut(text, maxBytes)).size();
}

void WriteGbkString32(CByteWriter& out, const wxString& text, size_t maxBytes) {
    if (!IsPlainAscii(text)) {
        out.String32(maxBytes == SIZE_MAX ? ToGbk(text) : ToGbkCut(text, maxBytes));
        return;
    }
    // One byte per character: the cut keeps the first maxBytes characters. The length and the
    // bytes go out in few appends.
    const size_t n = std::min(text.length(), maxBytes);
    const wxStringCharType* chars = text.wx_str();
    uint8_t chunk[256];
    PutU32LE(chunk, static_cast<uint32_t>(n));
    // The length field shares the first chunk, which leaves 252 bytes for characters; later chunks
    // take 256. A text of 300 goes out as 256 bytes, then 48.
    size_t used = 4;
    for (size_t done = 0; done < n;) {
        const size_t part = std::min(n - done, sizeof chunk - used);
        for (size_t i = 0; i < part; ++i) chunk[used + i] = static_cast<uint8_t>(chars[done + i]);
        used += part;
        done += part;
        out.Bytes(chunk, used);
        used = 0;
    }
    // Bytes are pending here only when n is 0: the loop never ran, and the zero length still has
    // to be written.
    if (used > 0) out.Bytes(chunk, used);
}

wxString UnstorableTextMessage(const wxString& chars) {
    return wxString::Format("The project file cannot hold these characters: %s\nThe text was not taken: use other "
                            "characters.",
                            chars) +
           "\n" + wxString::Format(U8("工程文件无法保存这些字符：%s\n文本未被采用，请改用其他字符。"), chars);
}

bool CheckStorableText(const wxString& text) {
    if (IsPlainAscii(text)) return true;
    const wxString chars = GbkUnstorableChars(text);
    if (chars.empty()) return true;
    // The message is shown here, so a caller that gets false need not report it again.
    UserPrompt().ShowError(UnstorableTextMessage(chars), ApplicationCaption("Rungsmith"));
    return false;
}
