// E-mail blocks, recipients and the recipient editor's rules.
#include "cfgtool/functions/email_records.h"

#include "base/byte_order.h"
#include "base/text.h"
#include "cfgtool/config_image.h"
#include "cfgtool/machine_info.h"
#include "cfgtool/value_parsers.h"

#include <wx/translation.h>

#include <algorithm>
#include <cstring>

namespace {

// Account block layout.
enum { kServerAt = 0, kPortAt = 32, kUserAt = 34, kPasswordAt = 66, kFromAt = 82 };
// These checks chain the offsets to the field widths: 0 + 32 = 32 for the port, 34 + 32 = 66 for
// the password, 66 + 16 = 82 for the sender, and 82 + 32 = 114 for the block's end. Changing a
// width alone stops the build instead of shifting stored bytes.
static_assert(kPortAt == kServerAt + kMailServerField, "port follows the server");
static_assert(kPasswordAt == kUserAt + kMailUserField, "password follows the user");
static_assert(kFromAt == kPasswordAt + kMailPasswordField, "sender follows the password");
static_assert(kFromAt + kMailFromField == kMailAccountSize, "sender ends the account block");
static_assert(ConfigImage::kMailAccount + kMailAccountSize == ConfigImage::kMailSignature, "signature follows");
static_assert(ConfigImage::kMailSignature + kMailSignatureSize == ConfigImage::kMailRecipients, "recipients follow");
// 2 + 6 * 40 = 242.
static_assert(2 + kMailMaxRecipients * kMailRecipientSize == kMailRecipientsSize, "count, 0, six recipients");
static_assert(ConfigImage::kMailRecipients + kMailRecipientsSize == ConfigImage::kDlogs, "data logs follow");
// The 8 bytes before the address are mode (1), reserved (1), time (2) and event mask (4).
static_assert(8 + kMailAddressField == kMailRecipientSize, "address ends the recipient");

// Indexed by a nibble's value, with its lowest bit written first: 1 gives "1000" and 12 gives
// "0011".
const char* const kNibblesLowFirst[16] = {"0000", "1000", "0100", "1100", "0010", "1010", "0110", "1110",
                                          "0001", "1001", "0101", "1101", "0011", "1011", "0111", "1111"};

// Stops at the first NUL or at the width, so a field filled to its last byte needs no terminator.
wxString FieldText(const uint8_t* p, size_t width) {
    size_t n = 0;
    while (n < width && p[n]) ++n;
    return FromGbk(reinterpret_cast<const char*>(p), n);
}

// Copies only the text's own bytes and adds no NUL, so the destination must be zeroed beforehand;
// EncodeEmailBlocks passes fresh blocks.
void PutCut(const wxString& text, uint8_t* p, size_t width) {
    const std::string bytes = ToGbkCut(text, width);
    std::memcpy(p, bytes.data(), bytes.size());
}

// One is taken off the machine's buffer length: 17 gives 16 for a 16-byte field, 40 is held to 16,
// and 0 gives 0 instead of -1.
int Limit(int machineLength, int field) { return std::max(0, std::min(machineLength - 1, field)); }

}  // namespace

wxString EmailToRecord::AddressText() const {
    return FieldText(reinterpret_cast<const uint8_t*>(address), kMailAddressField);
}

void EmailToRecord::Decode(const uint8_t* b) {
    triggerMode = b[0];
    reserved = b[1];
    triggerTime = GetU16LE(b + 2);
    eventMask = GetU32LE(b + 4);
    // All 32 bytes are copied as they are and may lack a NUL, so the address should be read
    // through AddressText, not as a C string.
    std::memcpy(address, b + 8, kMailAddressField);
}

void EmailToRecord::Encode(uint8_t* b) const {
    b[0] = triggerMode;
    // The reserved byte goes back as it was read, so decoding and encoding a recipient preserves
    // it.
    b[1] = reserved;
    PutU16LE(b + 2, triggerTime);
    PutU32LE(b + 4, eventMask);
    std::memcpy(b + 8, address, kMailAddressField);
}

EmailAccountTexts DecodeEmailAccount(const EmailBlocks& blocks) {
    EmailAccountTexts t;
    t.server = FieldText(blocks.account + kServerAt, kMailServerField);
    t.port = wxString::Format("%d", GetU16LE(blocks.account + kPortAt));
    t.user = FieldText(blocks.account + kUserAt, kMailUserField);
    t.password = FieldText(blocks.account + kPasswordAt, kMailPasswordField);
    t.from = FieldText(blocks.account + kFromAt, kMailFromField);
    t.signature = FieldText(blocks.signature, kMailSignatureSize);
    return t;
}

std::vector<EmailToRecord> DecodeEmailRecipients(const uint8_t* block) {
    std::vector<EmailToRecord> records;
    // The stored count may be as high as 255; the cut keeps reading inside the block, where the
    // sixth recipient spans bytes 202 to 241.
    const int n = std::min<int>(block[0], kMailMaxRecipients);
    for (int k = 0; k < n; ++k) {
        EmailToRecord r;
        r.Decode(block + 2 + k * kMailRecipientSize);
        records.push_back(r);
    }
    return records;
}

void TrimEmailTexts(EmailAccountTexts& t) {
    for (wxString* s : {&t.server, &t.port, &t.user, &t.password, &t.from}) s->Trim(true).Trim(false);
}

bool EncodeEmailBlocks(const EmailAccountTexts& t, const std::vector<EmailToRecord>& recipients, EmailBlocks* out,
                       int* badField) {
    // Everything is built in a local copy that reaches *out only at the end, so a refused field
    // leaves the caller's blocks unchanged. Server, port and sender are checked in that order, and
    // the first refusal is the one reported.
    EmailBlocks b;
    char field[kMailFromField] = {};
    if (!ParseHostName(t.server, field, kMailServerField)) {
        if (badField) *badField = 10000;
        return false;
    }
    std::memcpy(b.account + kServerAt, field, kMailServerField);
    wxString port = t.port;
    uint16_t portValue = 0;
    if (!ParsePortNumber(port, &portValue)) {
        if (badField) *badField = 10001;
        return false;
    }
    PutU16LE(b.account + kPortAt, portValue);
    // The buffer still holds the server name, and the copy below takes all 32 bytes. Without
    // clearing, the name's tail could follow a shorter sender address into the block.
    std::memset(field, 0, sizeof field);
    if (!ParseEmailAddress(t.from, field, kMailFromField)) {
        if (badField) *badField = 10005;
        return false;
    }
    std::memcpy(b.account + kFromAt, field, kMailFromField);
    // These three are cut to fit rather than refused, so they cannot make the function fail.
    PutCut(t.user, b.account + kUserAt, kMailUserField);
    PutCut(t.password, b.account + kPasswordAt, kMailPasswordField);
    PutCut(t.signature, b.signature, kMailSignatureSize);
    const size_t n = std::min<size_t>(recipients.size(), kMailMaxRecipients);
    // The count byte matches the recipients written, at most six; the byte after it stays 0.
    b.recipients[0] = static_cast<uint8_t>(n);
    for (size_t k = 0; k < n; ++k) recipients[k].Encode(b.recipients + 2 + k * kMailRecipientSize);
    *out = b;
    return true;
}

// Server and sender stop one short of their fields to leave room for the NUL, while user, password
// and signature may fill theirs.
EmailTextLimits EmailLimits(const MachineInfo& m) {
    return {Limit(m.lenService, kMailServerField - 1), Limit(m.lenName, kMailUserField),
            Limit(m.lenPassword, kMailPasswordField), Limit(m.lenFrom, kMailFromField - 1),
            Limit(m.lenFoot, kMailSignatureSize)};
}

std::vector<TextOverLimit> EmailTextsOverLimits(const EmailBlocks& blocks, const MachineInfo& machine) {
    const EmailAccountTexts t = DecodeEmailAccount(blocks);
    const EmailTextLimits l = EmailLimits(machine);
    std::vector<TextOverLimit> found;
    // Limit never returns a negative number, so the casts to size_t cannot wrap into a huge limit.
    AddIfOverLimit(&found, wxTRANSLATE("service IP or dns name"), t.server, static_cast<size_t>(l.server));
    AddIfOverLimit(&found, wxTRANSLATE("User Name"), t.user, static_cast<size_t>(l.user));
    AddIfOverLimit(&found, wxTRANSLATE("Password"), t.password, static_cast<size_t>(l.password), true);
    AddIfOverLimit(&found, wxTRANSLATE("Form"), t.from, static_cast<size_t>(l.from));
    AddIfOverLimit(&found, wxTRANSLATE("email foot signature block"), t.signature, static_cast<size_t>(l.signature));
    return found;
}

wxString FormatEventMask(uint32_t mask) {
    wxString g[6];
    // Each step takes four bits, starting from the lowest. A mask of 0x101 gives 1 for groups 0
    // and 2, both shown as "1000". Bits 24 and up are not shown.
    for (int i = 0; i < 6; ++i) g[i] = kNibblesLowFirst[(mask >> (4 * i)) & 15];
    return g[0] + " " + g[1] + " - " + g[2] + " " + g[3] + " " + g[4] + " " + g[5];
}

wxString TriggerName(const MachineInfo& m, int mode) {
    const int count = std::min<int>(m.toTriggerCount, kMaxTriggerKinds);
    // Stored by position: the machine's name is only shown, in the user's language.
    return mode >= 0 && mode < count ? MachineNameText(m.toTriggerName[mode]) : wxGetTranslation("<Unknown>");
}

// ---- EmailRecipientEditor ---------------------------------------------------------------------

EmailRecipientEditor::EmailRecipientEditor(const MachineInfo& machine, EmailToRecord* record)
    : machine_(machine), record_(record) {
    // The clamp bounds the box indices as well: data log d uses box 8 + d, at most 23.
    dataLogs = std::max(0, std::min(machine.dlogCount, 16));
    for (int i = 0; i < 8; ++i) {
        // A slot without a name is shown as "REV" and disabled, yet its bit in the mask survives,
        // as Confirm keeps it.
        const bool named = !machine.toEsName[i].empty();
        systemLabels[i] = named ? MachineNameText(machine.toEsName[i]) : wxGetTranslation("REV");
        systemEnabled[i] = named;
        boxEnabled[i] = named;
    }
    for (int d = 0; d < 16; ++d) boxEnabled[8 + d] = d < dataLogs;
    dataLogCaption = wxString::Format("event of dlog ( dlog1 - %d)", dataLogs);  // not translated
    addressMaxLength = Limit(machine.LenToAddr, kMailAddressField);
    // Without a record the labels, enabled flags and limits are still filled, and all boxes stay
    // unchecked.
    if (!record_) return;
    // This changes the caller's record at once, before any OK.
    if (record_->triggerMode >= std::min<int>(machine.toTriggerCount, kMaxTriggerKinds)) record_->triggerMode = 0;
    for (int b = 0; b < kMailEventBoxes; ++b) boxChecked[b] = (record_->eventMask >> b) & 1;
    // Only the boxes are cleared here; the record's mask keeps these bits until Confirm rebuilds
    // it.
    for (int d = dataLogs; d < 16; ++d) boxChecked[8 + d] = false;  // data logs the machine lacks
}

void EmailRecipientEditor::TimeRange(int mode, int* min, int* max) const {
    const bool known = mode >= 0 && mode < std::min<int>(machine_.toTriggerCount, kMaxTriggerKinds);
    *min = known ? machine_.toTriggerMin[mode] : 0;
    *max = known ? machine_.toTriggerMax[mode] : 0;
}

// Mask, mode and time are stored before the address is checked, so after false the record holds
// the new values of these three beside its old address. Without a record there is nothing to store
// and the answer is true.
bool EmailRecipientEditor::Confirm(const bool checked[kMailEventBoxes], int mode, int time, const wxString& address) {
    if (!record_) return true;
    uint32_t mask = 0;
    // With 4 data logs, box 12 (the fifth) is disabled and its bit is dropped whatever checked
    // says. A set bit 3 of an unnamed system slot stays set.
    for (int b = 0; b < kMailEventBoxes; ++b) {
        // A disabled system box keeps its bit; data logs the machine lacks are dropped.
        const bool on = boxEnabled[b] ? checked[b] : (b < 8 && ((record_->eventMask >> b) & 1));
        if (on) mask |= 1u << b;
    }
    record_->eventMask = mask;
    record_->triggerMode = static_cast<uint8_t>(mode < 0 ? 0 : mode);
    // The clamp is to what 16 bits hold, so 70000 becomes 65535 where the cast alone would give
    // 4464. The mode's own range is not applied here.
    record_->triggerTime = static_cast<uint16_t>(std::max(0, std::min(time, 0xFFFF)));
    // The extra byte leaves room for a NUL after an address of 32 bytes, which strlen below
    // depends on.
    char field[kMailAddressField + 1] = {};
    if (!ParseEmailAddress(address, field, sizeof field)) return false;
    // Zeroing first removes the tail of a longer earlier address; an address of 32 bytes then
    // fills the field without a NUL.
    std::memset(record_->address, 0, kMailAddressField);
    std::memcpy(record_->address, field, std::min(std::strlen(field), size_t(kMailAddressField)));
    return true;
}
