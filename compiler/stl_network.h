// A statement-list text cut into networks: each "NETWORK" line (in any letter case, as the
// conversion writes "NetWork n") opens a network titled by it; every other recognised line goes
// to the current one.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "compiler/stl_keyword.h"

struct StlLine {
    wxString text;  // trimmed
    StlKeywordMatch match;
};

struct StlNetwork {
    wxString title;
    std::vector<StlLine> lines;
};

// Blank lines are skipped; lines whose first word is no keyword are left out and their indexes
// (into lines) appended to unmatched when given. A text without a leading "NETWORK" line starts
// with a network titled "NetWork  1".
std::vector<StlNetwork> SplitStlNetworks(const wxArrayString& lines, std::vector<int>* unmatched);
