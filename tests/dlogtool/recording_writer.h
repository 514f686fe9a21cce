// A workbook writer for the tests: keeps every cell of every sheet, checks that rows come in
// ascending order (as the streaming writer needs), and can be told to fail.
#pragma once

#include "dlogtool/workbook_writer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dlogtest {

struct Cell {
    bool isText = false;
    std::string text;
    double number = 0;
};

struct RecordedSheet {
    std::string name;
    // Keyed by row, then column, so the last entry always holds the highest row.
    std::map<std::pair<uint32_t, uint32_t>, Cell> cells;

    const Cell* At(uint32_t row, uint32_t col) const {
        auto it = cells.find({row, col});
        return it == cells.end() ? nullptr : &it->second;
    }
    // A missing cell and a numeric one both give the marker text, so a comparison fails readably
    // instead of dereferencing null. Number does the same with -999999.
    std::string Text(uint32_t row, uint32_t col) const {
        const Cell* c = At(row, col);
        return c && c->isText ? c->text : std::string("<no text>");
    }
    double Number(uint32_t row, uint32_t col) const {
        const Cell* c = At(row, col);
        return c && !c->isText ? c->number : -999999.0;
    }
    // Gives 0 for an empty sheet as well as for one with only row 0.
    uint32_t LastRow() const { return cells.empty() ? 0 : cells.rbegin()->first.first; }
};

class RecordingWriter : public IWorkbookWriter {
public:
    bool AddSheet(const std::string& name) override {
        sheets.push_back(RecordedSheet{name, {}});
        // Row order is checked per sheet, so a new one may start at row 0 again. cellCount_ is not
        // reset: failAfterCells counts across the whole workbook.
        lastRow_ = 0;
        return true;
    }
    bool WriteText(uint32_t row, uint32_t col, const std::string& text) override {
        return Put(row, col, Cell{true, text, 0});
    }
    bool WriteNumber(uint32_t row, uint32_t col, double value) override {
        return Put(row, col, Cell{false, std::string(), value});
    }
    bool Close() override {
        ++closed;
        return !failClose;
    }
    void Discard() override { ++discarded; }
    std::string Error() const override { return "disk full"; }

    // The pointer goes into the sheets vector, so a later AddSheet can invalidate it.
    const RecordedSheet* Sheet(const std::string& name) const {
        for (const RecordedSheet& s : sheets)
            if (s.name == name) return &s;
        return nullptr;
    }

    std::vector<RecordedSheet> sheets;
    int closed = 0;
    int discarded = 0;
    bool failClose = false;
    long failAfterCells = -1;  // fail the cell write after this many cells

private:
    bool Put(uint32_t row, uint32_t col, const Cell& c) {
        // With failAfterCells = 3 three cells are stored and the fourth is refused; 0 refuses the
        // first, and a negative value turns this off.
        if (failAfterCells >= 0 && cellCount_ >= failAfterCells) return false;
        ++cellCount_;
        EXPECT_FALSE(sheets.empty());
        EXPECT_GE(row, lastRow_) << "rows must come in ascending order";
        lastRow_ = row;
        // EXPECT_FALSE above only records the failure and carries on, so this return keeps back()
        // off an empty vector.
        if (sheets.empty()) return false;
        // emplace keeps the first value when a cell is written twice; the test fails, but the
        // caller still gets true.
        EXPECT_TRUE(sheets.back().cells.emplace(std::make_pair(row, col), c).second)
            << "cell " << row << "," << col << " written twice";
        return true;
    }
    uint32_t lastRow_ = 0;
    long cellCount_ = 0;
};

}  // namespace dlogtest
