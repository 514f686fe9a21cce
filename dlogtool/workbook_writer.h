// What the export needs of a workbook writer: sheets filled row by row with text and number
// cells, then written out whole. The xlsx writer implements it; tests record the cells.
#pragma once

#include <cstdint>
#include <string>

class IWorkbookWriter {
public:
    virtual ~IWorkbookWriter() = default;
    // Starts a new sheet; the cells that follow go into it. False when it cannot be added.
    virtual bool AddSheet(const std::string& name) = 0;
    // Cells of the current sheet, rows in ascending order (a writer may stream finished rows).
    // Texts are UTF-8. False when the cell cannot be written.
    virtual bool WriteText(uint32_t row, uint32_t col, const std::string& text) = 0;
    virtual bool WriteNumber(uint32_t row, uint32_t col, double value) = 0;
    // Writes the workbook out; false when it could not be written whole (nothing is left
    // behind then). Called once, last.
    virtual bool Close() = 0;
    // Drops the workbook without writing it (an aborted export).
    virtual void Discard() = 0;
    // What went wrong, after a false.
    virtual std::string Error() const = 0;
};
