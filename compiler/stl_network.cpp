// Cutting a statement-list text into networks.
#include "compiler/stl_network.h"

// Sorts the lines in one pass: a heading opens a network, a recognised line joins the last one,
// and an unknown line has its index reported. Headings are compared in upper case before the
// case-sensitive keyword match. Blank lines count in the reported indexes, so these point into the
// caller's array.
std::vector<StlNetwork> SplitStlNetworks(const wxArrayString& lines, std::vector<int>* unmatched) {
    std::vector<StlNetwork> networks;
    for (size_t i = 0; i < lines.size(); ++i) {
        wxString text = lines[i];
        text.Trim(true).Trim(false);
        if (text.empty()) continue;
        StlLine line;
        line.text = text;
        // The conversion and the compile listing head their networks "NetWork n".
        if (StlFirstWord(text).Upper() == "NETWORK") {
            networks.push_back(StlNetwork{text, {}});
            continue;
        }
        if (!ClassifyStlLine(text, &line.match)) {
            if (unmatched) unmatched->push_back(static_cast<int>(i));
            continue;
        }
        if (line.match.category == kStlNetwork && line.match.index == 0) {
            networks.push_back(StlNetwork{text, {}});
            continue;
        }
        if (networks.empty()) networks.push_back(StlNetwork{"NetWork  1", {}});
        networks.back().lines.push_back(line);
    }
    return networks;
}
