// The statement-list conversion tool without its window: reading an old compact program file into
// a hex dump and a statement list, reading a statement-list file, classifying its lines and
// placing its networks into ladder seats. Its listings go to a folder the user chooses once per
// session (offered: the settings folder); questions and messages go through the user prompt.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CStlTool {
public:
    // Files above this size are not read: the old controllers' programs are a few kilobytes.
    static constexpr size_t kMaxProgramFileSize = 1u << 20;

    explicit CStlTool(const wxString& offeredFolder) : offeredFolder_(offeredFolder) {}

    // Asks for a program file, then LoadProgram; false when cancelled or failed.
    bool OpenProgram();
    // Reads the file, makes the hex dump and the statement list, writes the listings and checks
    // every line; false (nothing changed) when the file cannot be read.
    bool LoadProgram(const wxString& path);
    // Asks for a statement-list file, then LoadStatementList.
    bool OpenStatementList();
    bool LoadStatementList(const wxString& path);
    // Classifies every non-empty line of the statement-list file: "category,index" per matched
    // line. Stops when the user stops at an unmatched line; false when the file cannot be read.
    bool Classify(wxString* result);
    // Places the networks of the statement list into seats and writes the seat listing; the number
    // of networks placed.
    int Place();

    const wxString& ProgramPath() const { return programPath_; }
    const wxString& StatementListPath() const { return stlPath_; }
    const wxString& HexDump() const { return hexDump_; }
    const wxString& StatementText() const { return stlText_; }
    // The statement list as the user edited it in the window.
    void SetStatementText(const wxString& text);
    // Folder of the listings; empty until the user chose one.
    const wxString& ListingFolder() const { return folder_; }
    // The last seat listing.
    const wxString& SeatListing() const { return seatListing_; }

private:
    bool WriteListing(const wxString& name, const wxString& text);
    // Checks every line's first word; the user may stop at an unmatched one.
    void PreCompile();

    wxString offeredFolder_;
    wxString folder_;
    wxString programPath_;
    wxString stlPath_;
    wxString hexDump_;
    wxString stlText_;
    wxArrayString lines_;
    wxString seatListing_;
};
