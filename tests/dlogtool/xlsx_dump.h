// Reads a real .xlsx workbook back for the tests through xlsx_dump.py (Debian's python3 with
// openpyxl): every cell of every sheet, as the recording writer keeps them. The test program
// defines RS_PYTHON3 and RS_XLSX_DUMP.
#pragma once

#include "recording_writer.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace dlogtest {

// False (with the script's output in *why) when the workbook cannot be read.
inline bool DumpXlsx(const std::string& path, std::vector<RecordedSheet>* sheets, std::string* why) {
    std::string cmd = std::string("'") + RS_PYTHON3 + "' '" + RS_XLSX_DUMP + "' '" + path + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (rc != 0) {
        *why = out.substr(0, 2000);
        return false;
    }
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream ls(line);
        std::string field;
        while (std::getline(ls, field, '\t')) f.push_back(field);
        if (f.size() == 2 && f[0] == "sheet") {
            sheets->push_back(RecordedSheet{f[1], {}});
        } else if (f.size() == 4 && !sheets->empty()) {
            Cell c;
            c.isText = f[2] == "s";
            if (c.isText) {
                nlohmann::json j = nlohmann::json::parse(f[3], nullptr, false);
                if (j.is_discarded() || !j.is_string()) return false;
                c.text = j.get<std::string>();
            } else {
                c.number = std::strtod(f[3].c_str(), nullptr);
            }
            sheets->back().cells[{uint32_t(std::stoul(f[0])), uint32_t(std::stoul(f[1]))}] = c;
        }
    }
    return true;
}

}  // namespace dlogtest
