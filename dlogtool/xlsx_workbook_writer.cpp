// `.xlsx` workbooks through libxlsxwriter (constant-memory mode), written to a temporary file
// beside the target and renamed over it once complete.
#include "dlogtool/xlsx_workbook_writer.h"

#include "base/text.h"
#include "dlogtool/column_scripts.h"

#include <xlsxwriter.h>

#include <wx/filename.h>
#include <wx/translation.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The library's failures that writing a workbook can meet, in the interface language; the library
// has no translations of its own, so any other keeps its English text.
wxString LibraryErrorText(int code) {
    switch (code) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return wxGetTranslation("out of memory");
    case LXW_ERROR_CREATING_XLSX_FILE: return wxGetTranslation("the workbook file cannot be created");
    case LXW_ERROR_CREATING_TMPFILE:
        return wxGetTranslation("no scratch file can be made in the workbook's folder");
    case LXW_ERROR_READING_TMPFILE: return wxGetTranslation("a scratch file cannot be read back");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return wxGetTranslation("the workbook's compressed contents cannot be written");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return wxGetTranslation("a text is longer than a cell holds");
    default: return wxString::FromUTF8(lxw_strerror(static_cast<lxw_error>(code)));
    }
}

}  // namespace

CXlsxWorkbookWriter::~CXlsxWorkbookWriter() { Discard(); }

bool CXlsxWorkbookWriter::Fail(const wxString& what, int code) {
    // The first failure wins: if a text cell fails and Close then fails too, Error() still gives
    // the cell's message. Only Open clears the text, so a reused writer starts afresh.
    if (error_.empty()) {
        wxString text = what;
        // LXW_NO_ERROR means that the library gave no reason: the caller's text already says
        // everything, often with the system's own error in it.
        if (code != LXW_NO_ERROR)
            text = what.empty() ? LibraryErrorText(code)
                                : wxString::Format(wxGetTranslation("%s: %s"), what, LibraryErrorText(code));
        error_ = std::string(text.utf8_str());
    }
    // The result is false in every case, so that callers can report and return in one statement,
    // or chain it after || on a failed call.
    return false;
}

bool CXlsxWorkbookWriter::Open(const wxString& path) {
    // Lets one writer be opened again: an unfinished workbook and its temporary file go before
    // their names are overwritten.
    Discard();
    error_.clear();
    wxCharBuffer native = path.fn_str();
    // The converted name can be null when the path has no form in the file system's encoding, and
    // a std::string must not be built from null.
    target_ = native.data() ? std::string(native.data()) : std::string();
    if (target_.empty()) return Fail(wxGetTranslation("invalid file name"), LXW_NO_ERROR);

    std::string tmpl = target_ + ".tmp-XXXXXX";
    // mkstemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) {
        // Copied first, since the translation and formatting calls below may change errno.
        const int error = errno;
        return Fail(wxString::Format(wxGetTranslation("cannot create a file beside the workbook: %s"),
                                     SystemErrorText(error)),
                    LXW_NO_ERROR);
    }
    struct stat st;
    // mkstemp creates the file with mode 0600, which the rename would hand on to the target. An
    // existing target's mode is kept instead, and a new one gets 0644.
    if (stat(target_.c_str(), &st) == 0) fchmod(fd, st.st_mode & 07777);
    else fchmod(fd, 0644);
    ::close(fd);
    temp_ = buf.data();

    // The library's own scratch files go to the target's folder too: /tmp may be memory.
    std::string folder = std::string(wxFileName(path).GetPath().fn_str());
    // A bare name such as log.xlsx has no folder part, which means the current folder.
    if (folder.empty()) folder = ".";
    lxw_workbook_options options = {};
    // In this mode a row is flushed once a later one begins, hence the ascending row order that
    // callers must keep.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = &folder[0];
    book_ = workbook_new_opt(temp_.c_str(), &options);
    if (!book_) {
        ::unlink(temp_.c_str());
        temp_.clear();
        return Fail(wxGetTranslation("cannot create the workbook"), LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    return true;
}

bool CXlsxWorkbookWriter::AddSheet(const std::string& name) {
    if (!book_) return Fail(wxGetTranslation("no workbook open"), LXW_NO_ERROR);
    lxw_worksheet* sheet = workbook_add_worksheet(book_, name.c_str());
    if (!sheet)
        return Fail(
            wxString::Format(wxGetTranslation("cannot add the sheet %s"), wxString::FromUTF8(name.c_str())),
            LXW_NO_ERROR);
    // Changed only on success: after a failed add, the former sheet stays current.
    sheet_ = sheet;
    return true;
}

bool CXlsxWorkbookWriter::WriteText(uint32_t row, uint32_t col, const std::string& text) {
    if (!sheet_) return Fail(wxGetTranslation("no sheet to write to"), LXW_NO_ERROR);
    // Indexes are zero-based, so the last column is 16383. The check must come before the cast:
    // lxw_col_t has 16 bits, and column 65536 would turn into 0.
    if (row >= kXlsxMaxRows || col >= kXlsxMaxColumns)
        return Fail(wxGetTranslation("cell outside the sheet"), LXW_NO_ERROR);
    lxw_error e = worksheet_write_string(sheet_, row, static_cast<lxw_col_t>(col), text.c_str(), nullptr);
    return e == LXW_NO_ERROR || Fail(wxGetTranslation("cannot write a text cell"), e);
}

bool CXlsxWorkbookWriter::WriteNumber(uint32_t row, uint32_t col, double value) {
    if (!sheet_) return Fail(wxGetTranslation("no sheet to write to"), LXW_NO_ERROR);
    if (row >= kXlsxMaxRows || col >= kXlsxMaxColumns)
        return Fail(wxGetTranslation("cell outside the sheet"), LXW_NO_ERROR);
    // The library would store NAN or INF, which readers refuse: such a value goes as text.
    if (const char* text = DlogNonFiniteText(value)) return WriteText(row, col, text);
    lxw_error e = worksheet_write_number(sheet_, row, static_cast<lxw_col_t>(col), value, nullptr);
    return e == LXW_NO_ERROR || Fail(wxGetTranslation("cannot write a number cell"), e);
}

bool CXlsxWorkbookWriter::Close() {
    if (!book_) return Fail(wxGetTranslation("no workbook open"), LXW_NO_ERROR);
    lxw_error e = workbook_close(book_);  // frees the workbook whatever the result
    // Cleared at once so that the destructor's Discard does not free the workbook a second time.
    book_ = nullptr;
    sheet_ = nullptr;
    // The caller's message already says that the workbook was not written: the library's reason.
    bool ok = e == LXW_NO_ERROR || Fail(wxString(), e);
    if (ok) {
        // The library closes its file without flushing it to the disk.
        int fd = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        // When open fails, fd is negative and fsync is skipped, so errno still holds the reason
        // from open.
        if (fd < 0 || ::fsync(fd) != 0) {
            const int error = errno;
            ok = Fail(wxString::Format(wxGetTranslation("cannot flush the workbook: %s"), SystemErrorText(error)),
                      LXW_NO_ERROR);
        }
        if (fd >= 0) ::close(fd);
    }
    // Both names are in one folder, so the rename swaps the file in one step: readers see the old
    // workbook or the complete new one. A failure leaves the old one in place.
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ok = Fail(wxString::Format(wxGetTranslation("cannot replace the workbook: %s"), SystemErrorText(error)),
                  LXW_NO_ERROR);
    }
    if (!ok) ::unlink(temp_.c_str());
    // Forgotten on success too: the file now bears the target's name, and Discard has nothing left
    // to remove.
    temp_.clear();
    return ok;
}

void CXlsxWorkbookWriter::Discard() {
    // Frees the workbook without assembling it. The target is not touched, error_ stays readable,
    // and a repeated call does nothing.
    if (book_) lxw_workbook_free(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}
