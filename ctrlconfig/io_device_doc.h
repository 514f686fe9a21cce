// The document of a device configuration window: one device list, its file name, title and the
// modified and saved flags, with the file commands and their prompts (through the user prompt).
#pragma once

#include "base/atomic_file.h"
#include "base/save_flow.h"
#include "ctrlconfig/io_device.h"

namespace ctrlconfig {

// What the document tells its window.
class IDeviceDocView {
public:
    virtual ~IDeviceDocView() = default;
    virtual void SetTitle(const wxString& title) = 0;
    // 2: the list was replaced, refill; 3: a file is about to be read.
    virtual void UpdateView(int code) = 0;
};

template <class Device>
class BasicIODeviceDoc : private ISavedDocument {
public:
    using List = BasicIODeviceList<Device>;

    explicit BasicIODeviceDoc(IDeviceDocView* view = nullptr) : view_(view) {}
    virtual ~BasicIODeviceDoc() { DeleteContents(); }
    BasicIODeviceDoc(const BasicIODeviceDoc&) = delete;
    BasicIODeviceDoc& operator=(const BasicIODeviceDoc&) = delete;

    const wxString& GetFilename() const { return filename_; }
    void SetFilename(const wxString& name) { filename_ = name; }
    // The title as shown: the name, with " *" while the document is modified.
    wxString GetTitle() const { return modified_ ? title_ + " *" : title_; }
    void SetTitle(const wxString& title);
    bool IsModified() const { return modified_; }
    void Modify(bool modified);
    bool GetDocumentSaved() const { return saved_; }
    void SetDocumentSaved(bool saved) { saved_ = saved; }
    void UpdateAllViews(int code);
    void SetView(IDeviceDocView* view) { view_ = view; }

    List& GetDevices() { return devices_; }
    const List& GetDevices() const { return devices_; }

    virtual bool Close();
    virtual bool Save();
    virtual bool SaveAs();
    virtual bool Revert() { return false; }
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const wxString& path);
    virtual bool OnSaveDocument(const wxString& path);
    virtual bool OnCloseDocument();
    virtual bool OnSaveModified();
    virtual bool GetPrintableName(wxString& name) const;
    virtual bool DeleteContents();

private:
    void TitleChanged();
    // OnSaveDocument, leaving a read-only file to the caller.
    // *stamp (may be null): the stamp of the file written.
    DeviceFileSave WriteTo(const wxString& path, FileStamp* stamp = nullptr);
    // What the save flow asks of the device list, in Rungsmith's words. Save As names the
    // document after the file chosen before it writes (the name stays when the write fails).
    Written WriteFile(const wxString& path, FileStamp* stamp) override;
    wxString SavePath(const wxString& chosen) const override;
    void SavingAs(const wxString& path) override;
    wxString ExtensionQuestion(const wxString& given, const wxString& path) const override;
    wxString ChangedQuestion(const wxString& path) const override;
    wxString ReadOnlyQuestion(const wxString& path) const override;
    wxString ReplaceQuestion(const wxString& path) const override;
    wxString ReplaceCaption() const override;
    wxString ReadOnlyCaption() const override;
    wxString ChooserTitle() const override;
    wxString ChooserWildcard() const override;

    wxString filename_;
    wxString title_;  // without the modified mark
    bool modified_ = false;
    bool saved_ = false;
    wxString refusingFolder_;  // the folder that took no new file at the last refused write
    wxString refusalWhy_;
    AtomicWriteStep refusalStep_ = AtomicWriteStep::kOpen;  // the step of the save that failed      // why the place refused it otherwise (a name too long, a full disk)
    IDeviceDocView* view_;
    List devices_;
    CSaveFlow saveFlow_{*this};  // saves, and the file as this document last read or wrote it
};

using CIODeviceDoc = BasicIODeviceDoc<CIODevice>;
using CQX5IODeviceDoc = BasicIODeviceDoc<CQX5IODevice>;

}  // namespace ctrlconfig
