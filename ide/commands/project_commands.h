// The main window's project commands (new, open, close, save, password, properties, compile,
// recent projects, comments, the empty text file, the memory-map export, diagnostics) as a plain
// class over the window's command host, so every sequence is tested without a display.
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

#include <cstddef>
#include <vector>

class ICommandHost;

// Why the open project stops being the open one.
enum class ProjectEnd {
    Close,       // the user's Close Project: asks to save first
    Refused,     // an empty or wrong password: the project was never shown
    OpenFailed,  // a read that failed: what was open is gone already
    Exit,        // the window closes (it has asked to save itself)
};

// The image packs of a memory-map export: the project's "Plc_<name>.image" with its program
// (followed by the ladder source) and parameter parts, and three ROM packs made with the
// firmware images of the program folder ("Rom_<name>.rom" with the project's pack,
// "Rom_Firmware.rom" without it, "Rom_<name>_Merged.rom" the second with the project merged in).
struct MemoryMapPacks {
    wxString plcPack;                      // empty when it could not be written
    std::vector<wxString> romPacks;        // empty when a firmware image is not usable or a write failed
    std::vector<wxString> missingFirmware;  // file names not found in the firmware folder
    std::vector<wxString> unreadableFirmware;  // paths of firmware files that cannot be read
    std::vector<wxString> badFirmware;     // paths of firmware files that are not single image packs
    size_t firmwareParts = 0;              // parts of the firmware images, when too many for a ROM pack
    bool failed = false;                   // a pack that should have been written was not
    wxString failedPack;                   // its path, when it got one
    // Packs of the project that an earlier export left in the folder and this one did not make:
    // removed, so that no pack of another build passes for this export's; kept when they could not be.
    std::vector<wxString> removedPacks;
    std::vector<wxString> stalePacksKept;
};
const std::vector<wxString>& FirmwareImageFiles();
// The project's packs in the folder, in the order an export writes them (the project's pack, then
// the three ROM packs); empty when the project path names no pack.
std::vector<wxString> MemoryMapPackPaths(const wxString& projectPath, const wxString& folder);
// Removes whatever is in the packs' places, into removed or, when that fails, kept (a folder there
// is never emptied: it is kept).
void RemoveStalePacks(const std::vector<wxString>& packs, std::vector<wxString>* removed, std::vector<wxString>* kept);
MemoryMapPacks WriteMemoryMapPacks(const wxString& projectPath, const wxString& folder,
                                   const ByteVector& programAndSource, const ByteVector& parameters,
                                   const wxString& firmwareFolder);

class ProjectCommands {
public:
    explicit ProjectCommands(ICommandHost& host) : host_(host) {}

    void NewProject();
    // Asks for a file and opens it.
    void Open();
    // Opens a project file; false for an empty path, a file that does not open, or a protected
    // project whose password was not given (it is closed again and never shown).
    bool OpenProject(const wxString& path);
    // Reads a project file into the document, after the save prompt for the open one; a read that
    // fails ends the project.
    enum class OpenResult { Opened, Kept, Failed };  // Kept: Cancel at the save prompt
    OpenResult OpenDocument(const wxString& path);
    // Closes the welcome page, refills the workspace trees and opens the ladder view with the keys.
    void ShowProject();
    // True when the project has no password or the right one was entered; otherwise the
    // project is closed and false returned.
    bool CheckProjectPassword();
    void Close();
    // The one way a project stops being the open one: monitoring, device window, document, title,
    // status texts and trees, then the welcome page (not on Exit). False when the user kept it.
    bool EndProject(ProjectEnd why);
    void Save();
    void SaveAs();
    void EditPassword();
    void EditProperties();
    void CompileCurrent();
    void CompileProjectCommand();
    // A recent project by its index in the list (0 the newest).
    void OpenRecent(size_t index);
    void DeleteComments();
    void SaveTextFile();
    // Writes the project's images into a folder the user chooses; false when it stopped.
    bool ExportMemoryMap();
    void Diagnostics();

private:
    ICommandHost& host_;
};
