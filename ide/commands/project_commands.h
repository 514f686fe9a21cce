// The main window's project commands (new, open, close, save, password, properties, compile,
// recent projects, comments, the empty text file, the memory-map export, diagnostics) as a plain
// class over the window's command host, so every sequence is tested without a display.
#pragma once

#include <wx/string.h>

#include <cstddef>

class ICommandHost;

class ProjectCommands {
public:
    explicit ProjectCommands(ICommandHost& host) : host_(host) {}

    void NewProject();
    // Asks for a file and opens it.
    void Open();
    // Opens a project file; false for an empty path, a file that does not open, or a protected
    // project whose password was not given (it is closed again and never shown).
    bool OpenProject(const wxString& path);
    // Closes the welcome page, refills the workspace trees and opens the ladder view.
    void ShowProject();
    // True when the project has no password or the right one was entered; otherwise the
    // project is closed and false returned.
    bool CheckProjectPassword();
    void Close();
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
    // Closes the open project without a save prompt (a refused password).
    void CloseUnshown();

    ICommandHost& host_;
};
