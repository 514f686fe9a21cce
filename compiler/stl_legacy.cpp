// Decoder of the older compact program format. Every read is checked against the data length:
// files come from old controllers and are often cut short.
#include "compiler/stl_legacy.h"

#include <algorithm>

namespace {

// Decodes byte records into statement-list lines and renders them as text. Run walks the records
// and collects lines in current, which Close moves into program.networks at a boundary; Value
// expands the preset records and may add a separate preset network. Formatting is a later pass
// over the finished CompactProgram: the plain listing prints its networks unchanged, while the
// statement list puts copy networks around them and substitutes operand names. Both formatters
// leave the program untouched, so they can be called on one result in either order.
constexpr int kTimerKind = 7;
constexpr int kCounterKind = 8;
constexpr int kFirstTimer = 8;
constexpr int kLastSpecialByte = 79;  // V79 holds the system bits; bytes below it may name timers
constexpr int kCopiedBytes = 10;      // V0 to V9 mirror the input and output bytes

// Operation code of the record that carries a timer's or counter's preset (4 bytes long).
constexpr int kValueOperation = 6;

// What an operation does to the networks being rebuilt.
enum class CompactRole {
    kLoad,         // starts a logic path, and a new network after an output
    kLogic,        // and/or with a bit
    kBlock,        // ANDB, ORB
    kSetReset,     // SR: marks its output byte
    kOutput,       // marks its output byte; a following load starts a new network
    kMasterStart,  // MCS
    kMasterEnd,    // MCR: closes the network before it
    kEnd,          // closes the network and adds END
};

// One row per operation code of the compact format (the high five bits of a record's first byte).
struct CompactOperation {
    int code;
    const char* mnemonic;
    CompactRole role;
};

const CompactOperation kOperations[] = {
    {1, "LD", CompactRole::kLoad},        {2, "AND", CompactRole::kLogic},
    {3, "OR", CompactRole::kLogic},       {4, "CLR_B", CompactRole::kOutput},
    {5, "OUT", CompactRole::kOutput},     {9, "SR", CompactRole::kSetReset},
    {10, "SC", CompactRole::kOutput},     {11, "ANDB", CompactRole::kBlock},
    {12, "ORB", CompactRole::kBlock},     {13, "LDN", CompactRole::kLoad},
    {14, "ANDN", CompactRole::kLogic},    {15, "ORN", CompactRole::kLogic},
    {16, "SET", CompactRole::kOutput},    {17, "MCR", CompactRole::kMasterEnd},
    {18, "MCS", CompactRole::kMasterStart}, {19, "RST", CompactRole::kOutput},
    {20, nullptr, CompactRole::kEnd},
};

// Null for a code without an operation: the record is skipped.
const CompactOperation* FindOperation(int code) {
    for (const CompactOperation& op : kOperations)
        if (op.code == code) return &op;
    return nullptr;
}

// Pads the mnemonic to 10 columns and the first operand to 12, so "MOV_B" is followed by five
// blanks. Longer text is kept whole and pushes the rest to the right.
wxString Line3(const char* mnemonic, const wxString& a, const wxString& b) {
    return wxString::Format("%-10s%-12s%s", mnemonic, a, b);
}

// Time base in milliseconds of time-base code 0, 1 or 2; other codes stand as they are.
int TimeBase(int bit) {
    static const int kTimeBases[] = {1, 10, 100};
    return bit >= 0 && bit < 3 ? kTimeBases[bit] : bit;
}

struct Decoder {
    CompactProgram program;
    std::vector<wxString> current;
    // Set by outputs, MCS, MCR and END, and consumed by the next load. Loads that follow one
    // another without such a record stay in one network, as a later ANDB or ORB needs.
    bool newNetworkAtLoad = false;
    // Timers and counters are numbered in the order their records appear, so inserting a record
    // renumbers those after it.
    int timers = kFirstTimer;
    int counters = 0;

    // An empty list is not stored, so closing twice in a row adds no empty network. The clear
    // gives the moved-from vector a defined empty state before it is filled again.
    void Close() {
        if (!current.empty()) program.networks.push_back(std::move(current));
        current.clear();
    }

    void MarkOutput(int vbyte) {
        if (vbyte >= 0 && vbyte < 16) program.outputByte[vbyte] = true;
    }

    void Value(int bit, int preset, int kindByte, int status) {
        // The kind sits in the high five bits, so bytes 56 to 63 mean a timer and 64 to 71 a
        // counter; the low three bits are ignored.
        const int kind = kindByte / 8;
        if (kind != kTimerKind && kind != kCounterKind) return;
        const bool timer = kind == kTimerKind;
        const wxString name = timer ? wxString::Format("T%d", timers++)
                                    : wxString::Format("C%d", counters++);
        wxString presetText;
        // For 0 and 1 the preset byte of the record is ignored. The value is read while the
        // program runs: IB0 or IB1 goes through VW104 or VW106 and ends in VW100 or VW102, which
        // the timer or counter line then names.
        if (status == 0 || status == 1) {
            presetText = status == 0 ? "VW100" : "VW102";
            const int byteIn = status == 0 ? 104 : 106;
            const wxString vb = wxString::Format("VB%d", byteIn);
            const wxString vw = wxString::Format("VW%d", byteIn);
            std::vector<wxString> net = {
                "LD        SM0.0",
                Line3("MOV_B", wxString::Format("IB%d", status), vb),
                Line3("B_I", vb, vw),
            };
            if (timer) {
                net.push_back(Line3("BCD_I", vw, vw));
                net.push_back(wxString::Format("%-10s%-12s%-12d%s", "MUL_I", vw, TimeBase(bit),
                                               presetText));
            } else {
                net.push_back(Line3("BCD_I", vw, presetText));
            }
            program.presetNetworks.push_back(std::move(net));
        } else {
            // A timer preset of 50 with time-base code 2 becomes 50 * 100 = 5000; a counter preset
            // is taken unscaled.
            presetText = wxString::Format("%d", timer ? preset * TimeBase(bit) : preset);
        }
        current.push_back(wxString::Format("%-8s %s %s", timer ? "TONR" : "CTD", name, presetText));
        // Remembers that bit 7 of this V byte stands for the timer or counter;
        // FormatCompactStatementList does the substitution later.
        if (status < kLastSpecialByte) program.bitSeven.emplace_back(status, name);
    }

    void Run(const uint8_t* data, size_t size) {
        const size_t end = std::min(size, kCompactProgramLimit);
        size_t pos = 0;
        // The two-byte prefix is optional. When it is skipped its bytes still count towards the
        // offset limit.
        if (end >= 2 && data[0] == 'Q' && data[1] == '1') pos = 2;
        while (pos < end) {
            if (end - pos < 2) {
                program.truncated = true;
                break;
            }
            // Bytes 0x0A 0x05 give code 1, bit 2 and operand 5, which is written as LD with V5.2.
            const int code = data[pos] / 8;
            const int bit = data[pos] % 8;
            const int operand = data[pos + 1];
            if (code == kValueOperation) {
                // Here end can also be the offset limit, so a four-byte record that begins in the
                // last two bytes below it counts as truncated too.
                if (end - pos < 4) {
                    program.truncated = true;
                    break;
                }
                Value(bit, operand, data[pos + 2], data[pos + 3]);
                pos += 4;
                continue;
            }
            pos += 2;
            const CompactOperation* op = FindOperation(code);
            // pos has already moved past the two bytes, so an unknown code is dropped and reading
            // goes on with the next record.
            if (op == nullptr) continue;
            const char* mnemonic = op->mnemonic;
            // Built before the role is known. The END row has no mnemonic, and a null pointer must
            // not reach %s.
            const wxString bitOperand = wxString::Format("%-8s V%d.%d", mnemonic ? mnemonic : "",
                                                         operand, bit);
            switch (op->role) {
            case CompactRole::kLoad:
                if (newNetworkAtLoad) Close();
                newNetworkAtLoad = false;
                current.push_back(bitOperand);
                break;
            case CompactRole::kBlock: current.push_back(mnemonic); break;
            // Unlike kOutput this leaves newNetworkAtLoad alone, so a load after SR continues the
            // same network.
            case CompactRole::kSetReset:
                MarkOutput(operand);
                current.push_back(bitOperand);
                break;
            case CompactRole::kMasterEnd:
                // MCR starts a list of its own, and the flag makes the next load close that list
                // again.
                Close();
                current.push_back(mnemonic);
                newNetworkAtLoad = true;
                break;
            case CompactRole::kMasterStart:
                current.push_back(mnemonic);
                newNetworkAtLoad = true;
                break;
            case CompactRole::kEnd:
                // The END network is stored directly and current stays empty. Decoding does not
                // stop here; records after END are still read.
                Close();
                program.networks.push_back({"LD        SM0.0", "END"});
                newNetworkAtLoad = true;
                break;
            case CompactRole::kOutput:
                MarkOutput(operand);
                newNetworkAtLoad = true;
                current.push_back(bitOperand);
                break;
            case CompactRole::kLogic: current.push_back(bitOperand); break;
            }
        }
        // Stores the last network, also when the loop was left because of a cut record.
        Close();
    }
};

// Replaces whole blank-separated tokens equal to from; "V1.7" never touches "V11.7".
void ReplaceToken(wxString& line, const wxString& from, const wxString& to) {
    size_t pos = 0;
    while (pos < line.length()) {
        while (pos < line.length() && line[pos] == ' ') ++pos;
        size_t end = pos;
        while (end < line.length() && line[end] != ' ') ++end;
        if (end > pos && line.compare(pos, end - pos, from) == 0) {
            line.replace(pos, end - pos, to);
            // Continues behind the inserted text, so a replacement is not examined again and a
            // longer or shorter name does not shift the scan.
            end = pos + to.length();
        }
        pos = end;
    }
}

void AppendNetworks(wxString& out, int& number, const std::vector<std::vector<wxString>>& nets) {
    for (const auto& net : nets) {
        out << wxString::Format("NetWork %d\n", number++);
        for (const wxString& line : net) out << line << '\n';
    }
}

}  // namespace

wxString FormatCompactHexDump(const uint8_t* data, size_t size) {
    wxString out = "adrr 0-1  2-3  4-5  6-7  8-9  a-b  c-d  e-f\n";
    for (size_t row = 0; row < size; row += 16) {
        out << wxString::Format("%.4X ", static_cast<unsigned>(row));
        const size_t rowEnd = std::min(size, row + 16);
        for (size_t i = row; i < rowEnd; i += 2) {
            if (i + 1 < rowEnd)
                out << wxString::Format("%.4X ", static_cast<unsigned>(data[i] << 8 | data[i + 1]));
            else
                out << wxString::Format("%.2X ", static_cast<unsigned>(data[i]));
        }
        out << '\n';
    }
    return out;
}

CompactProgram DecodeCompactProgram(const uint8_t* data, size_t size) {
    Decoder decoder;
    if (data) decoder.Run(data, size);
    // A member of a local object is not moved implicitly on return; without std::move the lists
    // would be copied.
    return std::move(decoder.program);
}

wxString FormatCompactListing(const CompactProgram& program) {
    wxString out;
    int number = 1;
    AppendNetworks(out, number, program.networks);
    return out;
}

wxString FormatCompactStatementList(const CompactProgram& program) {
    std::vector<std::vector<wxString>> nets;
    std::vector<wxString> in, out;
    int inputByte = 0, outputByte = 0;
    // Inputs and outputs are numbered separately. If only V8 and V9 are outputs, IB0 to IB7 go to
    // VB0 to VB7, and VB8 and VB9 go to QB0 and QB1.
    for (int v = 0; v < kCopiedBytes; ++v) {
        if (program.outputByte[v])
            out.push_back(Line3("MOV_B", wxString::Format("VB%d", v),
                                wxString::Format("QB%d", outputByte++)));
        else
            in.push_back(Line3("MOV_B", wxString::Format("IB%d", inputByte++),
                               wxString::Format("VB%d", v)));
    }
    if (!in.empty()) {
        in.insert(in.begin(), "LD        SM0.0");
        nets.push_back(std::move(in));
    }
    // Placed ahead of the program's networks so that VW100 and VW102 are loaded before the lines
    // that use them.
    nets.insert(nets.end(), program.presetNetworks.begin(), program.presetNetworks.end());
    // Taken by value because the lines are edited and program is const.
    for (std::vector<wxString> net : program.networks) {
        for (wxString& line : net) {
            // If two records name the same V byte, the first one wins: after its replacement the
            // token no longer matches.
            for (const auto& [vbyte, name] : program.bitSeven)
                ReplaceToken(line, wxString::Format("V%d.7", vbyte), name);
            ReplaceToken(line, "V79.0", "SM0.1");
            ReplaceToken(line, "V79.1", "SM0.6");
        }
        nets.push_back(std::move(net));
    }
    if (!out.empty()) {
        out.insert(out.begin(), "LD        SM0.0");
        nets.push_back(std::move(out));
    }
    wxString text;
    int number = 1;
    AppendNetworks(text, number, nets);
    return text;
}
