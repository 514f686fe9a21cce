// The device configuration windows: a menu bar, a tool bar and a report list of one remote I/O
// device list, over the device document and the list operations of ctrlconfig/io_device_list.h.
// The generic window can make its file the open project's device configuration file; the QX5
// window holds no project. One implementation serves both.
#pragma once

#include "ctrlconfig/io_device_doc.h"

#include <wx/frame.h>
#include <wx/listctrl.h>

#include <functional>
#include <memory>

class CLadderDoc;
class wxMenuBar;
class wxToolBar;

// Device window commands.
enum DeviceConfigCommand {
    ID_DEVICE_NEW = 10062,
    ID_DEVICE_OPEN = 10063,
    ID_DEVICE_CLOSE = 10064,
    ID_DEVICE_SAVE = 10065,
    ID_DEVICE_SAVE_AS = 10066,
    ID_DEVICE_SET_ACTIVE = 10067,
    ID_DEVICE_ADD = 10068,
    ID_DEVICE_INSERT = 10069,
    ID_DEVICE_EDIT = 10070,
    ID_DEVICE_DELETE = 10071,
};

wxMenuBar* DeviceConfigMenuBarLayout();
void IOConfigToolBarLayout(wxToolBar* toolBar);
void QX5ConfigToolBarLayout(wxToolBar* toolBar);

template <class Device>
class BasicIOConfigCanvas : public wxListCtrl {
public:
    using Doc = ctrlconfig::BasicIODeviceDoc<Device>;

    BasicIOConfigCanvas(wxWindow* parent, Doc* doc, const wxPoint& pos, const wxSize& size);

    void AppendDeviceRow(const Device& device);
    void InsertDeviceRow(int index, const Device& device);
    void UpdateDeviceRow(int index, const Device& device);
    void Reload();
    void OnUpdate(int code);

    void AddDevice();
    void InsertDevice();
    void EditDevice();
    void DeleteDevice();

    // The first selected row, or -1.
    int GetSelectedRow() const;

private:
    void FillRow(long row, const Device& device);
    void OnItemActivated(wxListEvent& event);

    Doc* doc_;
};

template <class Device>
class BasicIOConfigFrame : public wxFrame, public ctrlconfig::IDeviceDocView {
public:
    using Doc = ctrlconfig::BasicIODeviceDoc<Device>;
    using Canvas = BasicIOConfigCanvas<Device>;
    // The open project when a command runs (null when none); the QX5 window asks for none.
    using ProjectSource = std::function<CLadderDoc*()>;

    BasicIOConfigFrame(wxWindow* parent, ProjectSource project, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(700, 350),
                       long style = wxDEFAULT_FRAME_STYLE);
    ~BasicIOConfigFrame() override;

    static constexpr bool kGeneric = std::is_same<Device, ctrlconfig::CIODevice>::value;

    // The caption: "Device Configuration", and " - " with the text when there is one.
    void SetTitle(const wxString& title) override;
    void UpdateView(int code) override;
    void LayoutChildren();

    Doc* GetDocument() const { return doc_.get(); }
    Canvas* GetCanvas() const { return canvas_; }
    wxToolBar* GetDeviceToolBar() const { return toolBar_; }
    // Runs when the window goes away, so that its owner forgets it.
    void SetForget(std::function<void()> forget) { forget_ = std::move(forget); }

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnSize(wxSizeEvent& event);
    void Forget();

    ProjectSource project_;
    std::unique_ptr<Doc> doc_;
    Canvas* canvas_ = nullptr;
    wxToolBar* toolBar_ = nullptr;
    std::function<void()> forget_;
};

using CIOConfigCanvas = BasicIOConfigCanvas<ctrlconfig::CIODevice>;
using CQX5ConfigCanvas = BasicIOConfigCanvas<ctrlconfig::CQX5IODevice>;
using CIOConfigFrame = BasicIOConfigFrame<ctrlconfig::CIODevice>;
using CQX5ConfigFrame = BasicIOConfigFrame<ctrlconfig::CQX5IODevice>;

// The main window's side: creates a window with its menu bar and status line.
CIOConfigFrame* CreateIOConfigFrame(wxWindow* mainWindow, CIOConfigFrame::ProjectSource project);
CQX5ConfigFrame* CreateQX5ConfigFrame(wxWindow* mainWindow);
