// Every command of the configuration tool's main window, without a window: the file commands
// over the configuration document, the device commands over the transfer layer, the link
// commands over the one link object, and the link events. The frame's handlers only call it; it
// reaches the frame through IConfigToolView and the user through the prompt interface.
#pragma once

#include "base/busy.h"
#include "cfgtool/comm_link.h"
#include "cfgtool/tool_actions.h"

#include <wx/string.h>

#include <cstdint>
#include <memory>

class ConfigDoc;
class CRS232;

// What the commands need of the main window (its busy cursor included).
class IConfigToolView : public IBusyIndicator {
public:
    virtual ~IConfigToolView() = default;

    // True when the page book has any entry.
    virtual bool HasPages() const = 0;
    // Builds the page book for the current document and lays the window out around it.
    virtual void ShowPageBook() = 0;
    // Destroys every page and lays the window out without them.
    virtual void ClearPageBook() = 0;
    virtual void SetTitleText(const wxString& title) = 0;
    // Replaces the text of the log area's text box.
    virtual void SetLogText(const wxString& text) = 0;

    // The new-configuration dialog: the chosen machine type, empty when cancelled.
    virtual wxString ChooseMachineType() = 0;
    // The communication settings dialog, modal.
    virtual void ShowCommSettings() = 0;

    // Queues a menu command to the window (handled after the current one).
    virtual void PostCommand(int id, int value) = 0;
    // Queues it after ms, once: a later call before it went replaces it.
    virtual void PostCommandLater(int id, int value, int ms) = 0;

    // The selected page's value (its parameter id); false when no page is selected.
    virtual bool GetCurrentPageValue(uint32_t* value) const = 0;
    // When the selected page has edits not applied, says so as leaving it to another page does
    // and answers true: the page may not be left.
    virtual bool RefuseToLeaveEditedPage() = 0;
    // Reloads the selected page from the configuration image.
    virtual void ReloadCurrentPage() = 0;

    // Status bar.
    virtual void SetStatusDoc(const wxString& text) = 0;
    virtual void SetStatusCpu(const wxString& text) = 0;
    virtual void SetStatusDeviceId(const wxString& text) = 0;
    virtual void SetStatusState(const wxString& text) = 0;
    virtual void SetStatusOnline(bool online) = 0;
    virtual void SetLinkToolTip(const wxString& text) = 0;
};

class ConfigToolController {
public:
    ConfigToolController(IConfigToolView& view, CRS232* link, const wxString& baseTitle);
    ~ConfigToolController();
    ConfigToolController(const ConfigToolController&) = delete;
    ConfigToolController& operator=(const ConfigToolController&) = delete;

    ConfigDoc* Document() const { return doc_.get(); }
    const wxString& BaseTitle() const { return baseTitle_; }
    ToolCommandState GetCommandState() const;

    // "%s - [%s]" with the base title and the text.
    void SetDocTitle(const wxString& text);
    // A page's apply: the document is modified and the title shows "*".
    void MarkDocumentModified();

    // File commands.
    void FileNew();
    void FileOpen();
    void FileOpenUpload();
    void FileSave();
    void FileSaveAs();
    void FileClose();
    // Closing the window: asks Yes, No or Cancel for a modified document; false (window stays
    // open) on Cancel, when the save asked for failed, or, when the close may be refused, while
    // the shown page has edits not applied.
    bool CloseDocumentForExit(bool mayRefuse = true);

    // Device commands.
    bool CheckDeviceTypeName();
    void WriteAll();
    void ReadAll();
    void Run();
    void Stop();
    void PowerOnReset();
    void RunningInfo();
    void FirmwareDownload();
    void DownloadItem();
    void UploadItem();

    // Link commands and events.
    void CommSettings();
    void Online();
    // The user's Off line: the transfers on the link end (saying so in the log), no worker opens
    // the link again, and it is closed.
    void Offline();
    void GoOffline();
    // The polling thread found the link dead: it is closed as by Off line once the request under way
    // on it has ended (waited for, never cut short), the transfers left to end or go on by
    // themselves. While a firmware or data-log download runs the link stays open to it and only the
    // status shows offline; the polling's next notice closes it once the download has ended.
    // connection is the link's connection the failed poll ran on: a notice about a connection
    // since replaced (a request of the window connected again) changes nothing.
    void OnLinkFailed(uint64_t connection);
    void OnLinkState(int value);
    // The link's notices (kLinkEvent…). A down notice handled while a later connection is open
    // tells of a connection since replaced and changes nothing.
    void OnDeviceLinked(int value);
    // The link description, connected or not, for the link button's tool tip.
    wxString LinkDescription(bool connected) const;

private:
    // The status bar with the connected device's state, model and identifier.
    void ShowDevice();
    // The status bar without a device: "offline", no model, no identifier.
    void ShowNoDevice();
    // Asks about a modified document and closes it; false when it stays open. A page with edits
    // not applied keeps it open unless the close may not be refused.
    bool CloseDocument(bool mayRefuse);
    void DropDocument();
    void SwitchRunMode(int mode, const char* message, const char* caption);
    // The user takes the link from the workers: the firmware and data-log downloads end.
    void EndTransfers(LinkCloseReason why);
    // Offline, the link stopped once the lock is had: with kCutAny a request of another thread under
    // way is cut short, otherwise it is waited for.
    void CloseLink(CToolLinkLock::Cut cut);
    bool ReadIntoImage(bool (*transfer)());

    IConfigToolView& view_;
    CRS232* link_;
    wxString baseTitle_;
    std::unique_ptr<ConfigDoc> doc_;
};
