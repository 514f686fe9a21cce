// Decoder of the older compact program format. Every read is checked against the data length:
// files come from old controllers and are often cut short.
#include "compiler/stl_legacy.h"

#include <algorithm>

namespace {

constexpr int kTimerKind = 7;
constexpr int kCounterKind = 8;
constexpr int kFirstTimer = 8;
constexpr int kLastSpecialByte = 79;  // V79 holds the system bits; bytes below it may name timers
constexpr int kCopiedBytes = 10;      // V0 to V9 mirror the input and output bytes

const char* OperationMnemonic(int op) {
    switch (op) {
    case 1: return "LD";
    case 2: return "AND";
    case 3: return "OR";
    case 4: return "CLR_B";
    case 5: return "OUT";
    case 9: return "SR";
    case 10: return "SC";
    case 11: return "ANDB";
    case 12: return "ORB";
    case 13: return "LDN";
    case 14: return "ANDN";
    case 15: return "ORN";
    case 16: return "SET";
    case 17: return "MCR";
    case 18: return "MCS";
    case 19: return "RST";
    default: return nullptr;
    }
}

bool IsOutputOperation(int op) { return op == 4 || op == 5 || op == 10 || op == 16 || op == 19; }

wxString Line3(const char* mnemonic, const wxString& a, const wxString& b) {
    return wxString::Format("%-10s%-12s%s", mnemonic, a, b);
}

int TimeBase(int bit) {
    switch (bit) {
    case 0: return 1;
    case 1: return 10;
    case 2: return 100;
    default: return bit;
    }
}

struct Decoder {
    CompactProgram program;
    std::vector<wxString> current;
    bool newNetworkAtLoad = false;
    int timers = kFirstTimer;
    int counters = 0;

    void Close() {
        if (!current.empty()) program.networks.push_back(std::move(current));
        current.clear();
    }

    void MarkOutput(int vbyte) {
        if (vbyte >= 0 && vbyte < 16) program.outputByte[vbyte] = true;
    }

    void Value(int bit, int preset, int kindByte, int status) {
        const int kind = kindByte / 8;
        if (kind != kTimerKind && kind != kCounterKind) return;
        const bool timer = kind == kTimerKind;
        const wxString name = timer ? wxString::Format("T%d", timers++)
                                    : wxString::Format("C%d", counters++);
        wxString presetText;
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
            presetText = wxString::Format("%d", timer ? preset * TimeBase(bit) : preset);
        }
        current.push_back(wxString::Format("%-8s %s %s", timer ? "TONR" : "CTD", name, presetText));
        if (status < kLastSpecialByte) program.bitSeven.emplace_back(status, name);
    }

    void Run(const uint8_t* data, size_t size) {
        const size_t end = std::min(size, kCompactProgramLimit);
        size_t pos = 0;
        if (end >= 2 && data[0] == 'Q' && data[1] == '1') pos = 2;
        while (pos < end) {
            if (end - pos < 2) {
                program.truncated = true;
                break;
            }
            const int op = data[pos] / 8;
            const int bit = data[pos] % 8;
            const int operand = data[pos + 1];
            if (op == 6) {
                if (end - pos < 4) {
                    program.truncated = true;
                    break;
                }
                Value(bit, operand, data[pos + 2], data[pos + 3]);
                pos += 4;
                continue;
            }
            pos += 2;
            if (op == 0 || op > 20 || op == 7 || op == 8) continue;
            const char* mnemonic = OperationMnemonic(op);
            const wxString bitOperand = wxString::Format("%-8s V%d.%d", mnemonic ? mnemonic : "",
                                                         operand, bit);
            switch (op) {
            case 1:
            case 13:
                if (newNetworkAtLoad) Close();
                newNetworkAtLoad = false;
                current.push_back(bitOperand);
                break;
            case 11:
            case 12: current.push_back(mnemonic); break;
            case 9:
                MarkOutput(operand);
                current.push_back(bitOperand);
                break;
            case 17:
            case 18:
                if (op == 17) Close();
                current.push_back(mnemonic);
                newNetworkAtLoad = true;
                break;
            case 20:
                Close();
                program.networks.push_back({"LD        SM0.0", "END"});
                newNetworkAtLoad = true;
                break;
            default:
                if (IsOutputOperation(op)) {
                    MarkOutput(operand);
                    newNetworkAtLoad = true;
                }
                current.push_back(bitOperand);
                break;
            }
        }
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
    nets.insert(nets.end(), program.presetNetworks.begin(), program.presetNetworks.end());
    for (std::vector<wxString> net : program.networks) {
        for (wxString& line : net) {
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
