// The workbook writer for `.xlsx` files through libxlsxwriter in its constant-memory mode, so
// memory stays flat however many records a file holds. The workbook goes to a temporary file
// beside the target and is renamed over it only when complete.
#pragma once

#include "dlogtool/workbook_writer.h"

#include <wx/string.h>

struct lxw_workbook;
struct lxw_worksheet;

// Most columns and rows an .xlsx sheet has.
constexpr uint32_t kXlsxMaxColumns = 16384;
constexpr uint32_t kXlsxMaxRows = 1048576;

class CXlsxWorkbookWriter : public IWorkbookWriter {
public:
    CXlsxWorkbookWriter() = default;
    ~CXlsxWorkbookWriter() override;  // discards a workbook not closed
    CXlsxWorkbookWriter(const CXlsxWorkbookWriter&) = delete;
    CXlsxWorkbookWriter& operator=(const CXlsxWorkbookWriter&) = delete;

    // Prepares a workbook for path; false with Error() when no temporary file can be made beside it.
    bool Open(const wxString& path);

    bool AddSheet(const std::string& name) override;
    bool WriteText(uint32_t row, uint32_t col, const std::string& text) override;
    bool WriteNumber(uint32_t row, uint32_t col, double value) override;
    bool Close() override;
    void Discard() override;
    std::string Error() const override { return error_; }

private:
    // Keeps the first failure: the text in the interface language, with the library's reason
    // (the reason alone when the text is empty).
    bool Fail(const wxString& what, int code);

    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    std::string target_;
    std::string temp_;
    std::string error_;
};
