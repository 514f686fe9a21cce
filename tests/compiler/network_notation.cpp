// Builds networks from the test notation through the network stream.
#include "network_notation.h"

#include <sstream>

#include "model/ladder.h"
#include "model/rung.h"

namespace comptest {

namespace {

// A text picture becomes a rung by way of the binary network stream, so tests build their networks
// through the reader instead of setting up elements by hand. ParseCell turns a token into a
// CellSpec with kind, link bits and operands, RungStream pads and links the grid and writes it
// out, and AppendRung has the ladder read the stream and take the rung. In links, bit 2 means a
// wire to the row above and bit 1 one to the row below.
struct CellSpec {
    int kind = 0;
    int links = 0;
    std::vector<std::string> operands;
};

// Empty pieces are kept: "a,,b" gives three, and an empty string gives one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char ch : s) {
        if (ch == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out.push_back(cur);
    return out;
}

CellSpec ParseCell(std::string token) {
    CellSpec cell;
    // The caret is taken off first, so it can stand before any cell; a caret alone is an empty
    // cell with a link.
    if (!token.empty() && token[0] == '^') {
        cell.links |= 2;
        token.erase(0, 1);
    }
    if (token == "." || token.empty()) {
        cell.kind = 0;
    } else if (token == "-") {
        cell.kind = 1;
    } else if (token == "#") {
        cell.kind = 2;
    } else if (token == "=") {
        cell.kind = 3;
    } else if (token == "NOT") {
        cell.kind = 28;
    } else if (token == "NOP") {
        cell.kind = 61;
    } else if (token[0] == 'k') {
        const size_t colon = token.find(':');
        // For k86:C0,10 the colon is at index 3, so two characters are read as kind 86 and the
        // rest splits into C0 and 10. Text that is not a number makes stoi throw.
        cell.kind = std::stoi(token.substr(1, colon == std::string::npos ? std::string::npos : colon - 1));
        if (colon != std::string::npos) cell.operands = Split(token.substr(colon + 1), ',');
    } else if (token[0] == '(') {
        cell.kind = 55;
        cell.operands = {token.substr(1, token.size() - 2)};
    } else if (token[0] == '/') {
        cell.kind = 21;
        cell.operands = {token.substr(1)};
    } else if (token.rfind("P:", 0) == 0) {
        cell.kind = 24;
        cell.operands = {token.substr(2)};
    } else if (token.rfind("N:", 0) == 0) {
        cell.kind = 25;
        cell.operands = {token.substr(2)};
    } else {
        // Whatever matched nothing above is taken as a contact, so a mistyped cell shows up as a
        // wrong operand, not as a parse error.
        cell.kind = 20;
        cell.operands = {token};
    }
    return cell;
}

// Kind is written big-endian, unlike the little-endian header and row counts. No operand count is
// written, so the cell must list as many as its kind calls for.
void WriteElement(CByteWriter& w, const CellSpec& cell) {
    w.U16BE(static_cast<uint16_t>(cell.kind));
    w.U8(static_cast<uint8_t>(cell.links));
    w.U16BE(0);
    for (const std::string& op : cell.operands) w.String32(op);
}

}  // namespace

ByteVector RungStream(const Picture& rows) {
    std::vector<std::vector<CellSpec>> grid;
    size_t cols = 0;
    for (const std::string& row : rows) {
        std::istringstream in(row);
        std::vector<CellSpec> cells;
        std::string token;
        while (in >> token) cells.push_back(ParseCell(token));
        cols = std::max(cols, cells.size());
        grid.push_back(cells);
    }
    // Padding has to come before the links are mirrored, because the row above may be shorter and
    // have no cell at that column yet.
    for (auto& row : grid) row.resize(cols);
    // An upward link at a cell also links the cell above downward.
    for (size_t r = 1; r < grid.size(); ++r)
        for (size_t c = 0; c < cols; ++c)
            if (grid[r][c].links & 2) grid[r - 1][c].links |= 1;

    ByteVector out;
    CByteWriter w(&out);
    w.U16LE(4);
    w.I32LE(static_cast<int32_t>(cols));
    w.I32LE(static_cast<int32_t>(grid.size()));
    w.I32LE(0);
    for (size_t c = 0; c < cols; ++c) {
        w.I32LE(static_cast<int32_t>(60 + 80 * c));
        w.I32LE(80);
    }
    for (const auto& row : grid) {
        w.I32LE(static_cast<int32_t>(row.size()));
        for (const CellSpec& cell : row) WriteElement(w, cell);
    }
    WriteElement(w, CellSpec{17, 0, {}});
    w.String32("");
    return out;
}

CRung* AppendRung(CLadder& ladder, const Picture& rows) {
    const ByteVector stream = RungStream(rows);
    std::unique_ptr<CRung> rung = ladder.RungFromImage(stream);
    if (!rung) return nullptr;
    // The pointer is taken before the move. The ladder owns the rung from then on, so it is valid
    // only while the rung stays there.
    CRung* raw = rung.get();
    ladder.InsertRungAt(std::move(rung), ladder.GetRungCount() + 1);
    return raw;
}

}  // namespace comptest
