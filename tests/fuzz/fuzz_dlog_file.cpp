// An SD data-log file as the data-log tool reads it: the header check, the value list, and the
// records through the export's row writer (into memory, not into a workbook).
#include "fuzz_support.h"
#include "dlogtool/dlog_export.h"
#include "dlogtool/dlog_file.h"
#include "dlogtool/dlog_value_list.h"
#include "dlogtool/export_format.h"

#include <string>

namespace {

// Takes the cells and forgets them.
class NullWriter : public IWorkbookWriter {
public:
    bool AddSheet(const std::string&) override { return true; }
    bool WriteText(uint32_t, uint32_t, const std::string&) override { return true; }
    bool WriteNumber(uint32_t, uint32_t, double) override { return true; }
    bool Close() override { return true; }
    void Discard() override {}
    std::string Error() const override { return std::string(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    DlogFileState file;
    if (!file.Open(rsfuzz::WriteInput("log.dat", data, size))) return 0;
    DlogCheckReport(file.CheckDlogFileHeader());
    if (!file.IsLoaded()) return 0;
    DlogValueList values = BuildDlogValueList(file.Header());
    CDlogExportFormats formats;
    formats.BuildFormatRows(values);
    NullWriter writer;
    WriteWorkbook(file, values, formats, writer, nullptr);
    return 0;
}
