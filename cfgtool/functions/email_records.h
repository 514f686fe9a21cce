// The e-mail blocks of the configuration image (account, signature, recipients) as the e-mail
// page edits them, the recipient list with its sorting, and the rules of the recipient editor.
// Every text field is bounded by its field's bytes; nothing is written unless the whole account
// is valid. The password is never logged.
#pragma once

#include "cfgtool/texts_over_limits.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct MachineInfo;

enum {
    kMailAccountSize = 114,
    kMailSignatureSize = 200,
    kMailRecipientsSize = 242,
    kMailServerField = 32,  // with its NUL: 31 characters
    kMailUserField = 32,
    kMailPasswordField = 16,
    kMailFromField = 32,    // with its NUL: 31 characters
    kMailAddressField = 32,
    kMailRecipientSize = 40,
    kMailMaxRecipients = 6,
    kMailEventBoxes = 24,
};

// One recipient: trigger mode, reserved byte, trigger time, event mask and address.
struct EmailToRecord {
    uint8_t triggerMode = 0;
    uint8_t reserved = 0;
    uint16_t triggerTime = 0;
    uint32_t eventMask = 0;            // bits 0-7 system events, 8-23 data logs 1-16
    char address[kMailAddressField] = {};  // NUL-padded; no NUL when all 32 bytes are used

    wxString AddressText() const;
    void Decode(const uint8_t* bytes);
    void Encode(uint8_t* bytes) const;
};

// Text of an e-mail field as typed, before it is checked.
struct EmailAccountTexts {
    wxString server, port, user, password, from, signature;
};

// The three blocks.
struct EmailBlocks {
    uint8_t account[kMailAccountSize] = {};
    uint8_t signature[kMailSignatureSize] = {};
    uint8_t recipients[kMailRecipientsSize] = {};
};

// Texts of the account and signature blocks, each up to its first NUL (GBK).
EmailAccountTexts DecodeEmailAccount(const EmailBlocks& blocks);
// The recipients of the block: the count byte honoured up to 6.
std::vector<EmailToRecord> DecodeEmailRecipients(const uint8_t* block);

// Trims server, port, user, password and sender (not the signature) in place.
void TrimEmailTexts(EmailAccountTexts& texts);
// Fills zeroed blocks from trimmed texts and the recipients. False, with the refused field's
// control id in *badField (10000 server, 10001 port, 10005 sender), when the server, the port or
// the sender is refused; the blocks are then not to be stored. User, password and signature are
// cut to their fields on a character boundary.
bool EncodeEmailBlocks(const EmailAccountTexts& texts, const std::vector<EmailToRecord>& recipients,
                       EmailBlocks* out, int* badField = nullptr);

// Text limits of the page's boxes: the machine's buffer length − 1, never past the field.
struct EmailTextLimits {
    int server, user, password, from, signature;
};
EmailTextLimits EmailLimits(const MachineInfo& machine);
// The texts of the account and signature blocks longer than their boxes take on the machine.
std::vector<TextOverLimit> EmailTextsOverLimits(const EmailBlocks& blocks, const MachineInfo& machine);

// "1000 0000 - 1000 0000 0000 0000" for bits 0 and 8.
wxString FormatEventMask(uint32_t mask);
// The machine's trigger-mode name, or "<Unknown>".
wxString TriggerName(const MachineInfo& machine, int mode);

// What the recipient editor shows and how its OK works, for one record and machine.
struct EmailRecipientEditor {
    // Prepares the record (a trigger mode the machine lacks becomes 0) and fills the view values
    // below; boxes of data logs the machine lacks start cleared.
    EmailRecipientEditor(const MachineInfo& machine, EmailToRecord* record);

    int dataLogs = 0;                       // 0..16
    wxString systemLabels[8];               // the slot names, "REV" for a slot without one
    bool systemEnabled[8] = {};
    bool boxEnabled[kMailEventBoxes] = {};
    bool boxChecked[kMailEventBoxes] = {};
    wxString dataLogCaption;                // "event of dlog ( dlog1 - %d)"
    int addressMaxLength = 0;

    // Time range of a mode (0..0 for one the machine lacks).
    void TimeRange(int mode, int* min, int* max) const;

    // OK: writes mask, mode and time, then the address when ParseEmailAddress accepts it; false
    // (the dialog stays open) when it refuses it.
    bool Confirm(const bool checked[kMailEventBoxes], int mode, int time, const wxString& address);

private:
    const MachineInfo& machine_;
    EmailToRecord* record_;
};
