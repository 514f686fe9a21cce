// The device configuration windows.
#include "ctrlconfig/ui/io_config_frame.h"

#include "base/text.h"
#include "base/user_prompt.h"
#include "ctrlconfig/io_device_list.h"
#include "ctrlconfig/ui/io_config_dlg.h"
#include "gui/ui/layout_bitmaps.h"
#include "model/ladder_doc.h"
#include "gui/widgets/menu_accelerators.h"
#include "gui/widgets/prompt_parent.h"
#include "link/link_wait.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

using namespace ctrlconfig;

// Builds the device configuration windows: menu bar, tool bar, report list and frame, once for
// each of two record types. The frame owns the document and passes file commands to it and row
// commands to the list view. The list view runs the modal device dialog, changes the document
// through the list operations and then patches its own row, so a row's index must stay equal to
// the device's index in the document. When the document reports code 2 through the frame, the list
// is rebuilt instead. Closing asks the document first and cuts its link to the frame before the
// frame goes.
wxMenuBar* DeviceConfigMenuBarLayout() {
    struct Item {
        int id;
        const char* text;
        const char* help;
    };
    // An entry with null text becomes a separator. The text after a tab is the accelerator that
    // wxWidgets reads from the label.
    const Item file[] = {
        {ID_DEVICE_NEW, "&New新建\tCtrl-N", "Create a new device configuration file."},
        {ID_DEVICE_OPEN, "&Open打开\tCtrl-O", "Open an exisiting device configuration file"},
        {ID_DEVICE_CLOSE, "&Close关闭", "Close an open device configuration file."},
        {0, nullptr, nullptr},
        {ID_DEVICE_SAVE, "&Save保存\tCtrl-S", "Save the device configuration file."},
        {ID_DEVICE_SAVE_AS, "Save &As另存为...", "Save the device configuration file with a new name."},
        {0, nullptr, nullptr},
        {ID_DEVICE_SET_ACTIVE, "Set Active Device Configuration组态生效",
         "Make the current Device Configuration the default for the Ladder project."},
    };
    const Item edit[] = {
        {ID_DEVICE_ADD, "&Add Device加入设备\tF2", "Add a new device to the device list."},
        {ID_DEVICE_INSERT, "&Insert Device插入设备\tIns", "Insert a new device to the device list."},
        {ID_DEVICE_EDIT, "&Edit Device编辑设备\tF3", "Edit or make changes to the selected device."},
        {ID_DEVICE_DELETE, "&Delete Device\tDel删除设备", "Remove a device from the list."},
    };
    // Fills a menu and returns the same pointer, so that it can be called inside Append. Null text
    // is tested first, because separators have neither label nor help.
    auto fill = [](wxMenu* menu, const Item* items, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (!items[i].text)
                menu->AppendSeparator();
            else
                menu->Append(items[i].id, U8(items[i].text), items[i].help);
        }
        return menu;
    };
    auto* bar = new wxMenuBar;
    // The counts come from the arrays, so an added entry needs no other change here. The bar takes
    // ownership of the menus.
    bar->Append(fill(new wxMenu, file, sizeof file / sizeof file[0]), U8("File文件"));
    bar->Append(fill(new wxMenu, edit, sizeof edit / sizeof edit[0]), U8("Edit编辑"));
    return bar;
}

// The tools reuse the menu's command ids, so one handler serves both. Close, Save As and Set
// Active have no button. The file tools take their images from LayoutBitmaps3, the row tools from
// LayoutBitmaps2.
void IOConfigToolBarLayout(wxToolBar* toolBar) {
    toolBar->SetMargins(2, 2);
    toolBar->AddTool(ID_DEVICE_NEW, wxString(), LayoutBitmaps3(0), wxNullBitmap, wxITEM_NORMAL, U8("New新建组态文件"),
                     "Create a new Device Configuration File.");
    toolBar->AddTool(ID_DEVICE_OPEN, wxString(), LayoutBitmaps3(1), wxNullBitmap, wxITEM_NORMAL,
                     U8("Open打开已有组态文件"), "Open a existing Device Configuration File.");
    toolBar->AddTool(ID_DEVICE_SAVE, wxString(), LayoutBitmaps3(2), wxNullBitmap, wxITEM_NORMAL,
                     U8("Save保存当前组态"), "Save changes to the exisiting Device Configuration File.");
    toolBar->AddSeparator();
    toolBar->AddTool(ID_DEVICE_ADD, wxString(), LayoutBitmaps2(2), wxNullBitmap, wxITEM_NORMAL, U8("Add Device添加设备"),
                     "Add a new device to the I/O Configuration list");
    toolBar->AddTool(ID_DEVICE_INSERT, wxString(), LayoutBitmaps2(0), wxNullBitmap, wxITEM_NORMAL,
                     U8("Insert Device插入设备"), "Insert a device into the I/O Configuration list.");
    toolBar->AddTool(ID_DEVICE_EDIT, wxString(), LayoutBitmaps2(1), wxNullBitmap, wxITEM_NORMAL,
                     U8("Edit Device编辑设备"), "Edit or make changes to the device.");
    toolBar->AddSeparator();
    toolBar->AddTool(ID_DEVICE_DELETE, wxString(), LayoutBitmaps2(3), wxNullBitmap, wxITEM_NORMAL,
                     U8("Delete Device删除设备"), "Remove a device from the list.");
    // Must follow the last AddTool: wxToolBar lays out its tools here.
    toolBar->Realize();
}

void QX5ConfigToolBarLayout(wxToolBar* toolBar) { IOConfigToolBarLayout(toolBar); }

// ---- list view ---------------------------------------------------------------------------------

template <class Device>
BasicIOConfigCanvas<Device>::BasicIOConfigCanvas(wxWindow* parent, Doc* doc, const wxPoint& pos, const wxSize& size)
    : wxListCtrl(parent, wxID_ANY, pos, size, wxLC_REPORT, wxDefaultValidator, "listCtrl"), doc_(doc) {
    // The font is set before the columns are measured, since their widths are multiples of a
    // letter's width in it.
    wxFont font(10, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false);
    if (font.IsOk())
        SetFont(font);
    // At least 1, so a failed measurement cannot give columns of no width. With a "W" of 8 pixels
    // the type column is 32 * 8 = 256 pixels and the five together 114 * 8 = 912.
    const int unit = std::max(1, GetTextExtent("W").x);
    // The type column is wide enough for the longest type name.
    const struct {
        const char* title;
        int units;
    } columns[] = {{"Device Type", 32}, {"Controller", 12}, {"IP Address", 18}, {"Inputs", 26}, {"Outputs", 26}};
    // Columns are numbered in table order, and FillRow writes its texts by the same numbers, so
    // both orders must change together.
    int c = 0;
    for (const auto& column : columns)
        InsertColumn(c++, column.title, wxLIST_FORMAT_LEFT, column.units * unit);
    // A double-click on a row activates it; on empty space nothing is activated.
    Bind(wxEVT_LIST_ITEM_ACTIVATED, &BasicIOConfigCanvas::OnItemActivated, this);
    // Comes after the columns, which the row texts need. It reads the document at once, so doc
    // must not be null.
    Reload();
}

// Sets the five cells of a row that already exists; it inserts nothing. DeviceRowTexts must give
// at least five texts in column order.
template <class Device>
void BasicIOConfigCanvas<Device>::FillRow(long row, const Device& device) {
    const auto texts = DeviceRowTexts(device);
    for (int c = 0; c < 5; ++c)
        SetItem(row, c, texts[static_cast<size_t>(c)]);
}

// Inserts an empty row at the current count, which is one past the last, then fills it at the
// index the control returned and scrolls to it.
template <class Device>
void BasicIOConfigCanvas<Device>::AppendDeviceRow(const Device& device) {
    const long row = InsertItem(GetItemCount(), wxString());
    FillRow(row, device);
    EnsureVisible(row);
}

// The row at index and those below it move down by one. The caller makes the same insertion in the
// document first.
template <class Device>
void BasicIOConfigCanvas<Device>::InsertDeviceRow(int index, const Device& device) {
    const long row = InsertItem(index, wxString());
    FillRow(row, device);
    EnsureVisible(row);
}

// An index outside the list is ignored, so a stale row number changes nothing.
template <class Device>
void BasicIOConfigCanvas<Device>::UpdateDeviceRow(int index, const Device& device) {
    if (index >= 0 && index < GetItemCount())
        FillRow(index, device);
}

// Drops the rows and reads the document again, so the selection is lost. As each append scrolls to
// its row, the view ends at the last device.
template <class Device>
void BasicIOConfigCanvas<Device>::Reload() {
    DeleteAllItems();
    for (const auto& device : doc_->GetDevices())
        AppendDeviceRow(*device);
}

// Other codes leave the rows alone, because the add, insert, edit and delete methods patch their
// own row.
template <class Device>
void BasicIOConfigCanvas<Device>::OnUpdate(int code) {
    if (code == 2)
        Reload();
}

// Starting at -1 makes the search include row 0. The list allows several selected rows, and the
// lowest one wins.
template <class Device>
int BasicIOConfigCanvas<Device>::GetSelectedRow() const {
    return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
}

// The dialog's record is read after ShowModal returns, while the dialog still exists on the stack.
// Cancelling leaves document and list as they were.
template <class Device>
void BasicIOConfigCanvas<Device>::AddDevice() {
    BasicIOConfigDlg<Device> dialog(this, wxID_ANY, "Device Configuration");
    if (dialog.ShowModal() != wxID_OK)
        return;
    ctrlconfig::AddDevice(*doc_, dialog.GetDevice());
    AppendDeviceRow(dialog.GetDevice());
}

// Needs a selected row, so in an empty list it returns before any dialog opens. With three devices
// and row 1 selected, the new one becomes row 1 and the old rows 1 and 2 become 2 and 3.
template <class Device>
void BasicIOConfigCanvas<Device>::InsertDevice() {
    const int row = GetSelectedRow();
    if (row < 0 || static_cast<size_t>(row) >= doc_->GetDevices().size())
        return;
    BasicIOConfigDlg<Device> dialog(this, wxID_ANY, "Device Configuration");
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The row is drawn after the document has accepted the device, so a refusal leaves the list
    // matching it.
    if (ctrlconfig::InsertDevice(*doc_, row, dialog.GetDevice()))
        InsertDeviceRow(row, dialog.GetDevice());
}

// Loads the selected device into the dialog and writes it back through UpdateDevice after OK. The
// row number is taken before the dialog opens and used again afterwards.
template <class Device>
void BasicIOConfigCanvas<Device>::EditDevice() {
    const int row = GetSelectedRow();
    if (row < 0 || static_cast<size_t>(row) >= doc_->GetDevices().size())
        return;
    BasicIOConfigDlg<Device> dialog(this, wxID_ANY, "Device Configuration");
    dialog.SetDevice(*doc_->GetDevices()[static_cast<size_t>(row)]);
    if (dialog.ShowModal() != wxID_OK)
        return;
    if (ctrlconfig::UpdateDevice(*doc_, row, dialog.GetDevice()))
        UpdateDeviceRow(row, dialog.GetDevice());
}

// If the document refuses the row, list and document may disagree, so the list is rebuilt instead
// of losing a row.
template <class Device>
void BasicIOConfigCanvas<Device>::DeleteDevice() {
    const int row = GetSelectedRow();
    if (row < 0)
        return;
    if (ctrlconfig::DeleteDevice(*doc_, row))
        DeleteItem(row);
    else
        Reload();
}

template <class Device>
void BasicIOConfigCanvas<Device>::OnItemActivated(wxListEvent& event) {
    if (event.GetIndex() < 0)
        return;
    // The activated row is the one edited.
    for (int i = 0; i < GetItemCount(); ++i)
        SetItemState(i, i == event.GetIndex() ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    // EditDevice takes the first selected row, hence the loop above. With rows 1 and 4 selected
    // and row 4 activated, row 1 would be edited without it.
    EditDevice();
}

// ---- window ------------------------------------------------------------------------------------

template <class Device>
BasicIOConfigFrame<Device>::BasicIOConfigFrame(wxWindow* parent, ProjectSource project, wxWindowID id,
                                               const wxString& title, const wxPoint& pos, const wxSize& size,
                                               long style)
    : wxFrame(parent, id, title, pos, size, style, "frame"), project_(std::move(project)) {
    // Made before the list view, whose constructor already reads the devices. UpdateView ignores
    // calls while there is no list view yet.
    doc_ = std::make_unique<Doc>(this);
    toolBar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL | wxBORDER_NONE,
                             "toolbar");
    if (kGeneric)
        IOConfigToolBarLayout(toolBar_);
    else
        QX5ConfigToolBarLayout(toolBar_);
    // The frame owns the list view as a child window; the view merely borrows the document.
    canvas_ = new Canvas(this, doc_.get(), wxPoint(0, 0), GetClientSize());
    LayoutChildren();
    // Runs once the list view exists, so that what the document loads can be shown. An empty
    // project function counts as no project, and the window then keeps the document as
    // constructed.
    if (kGeneric) {
        if (CLadderDoc* doc = project_ ? project_() : nullptr) {
            const wxString file = doc->GetIOConfigFile();
            if (file.empty())
                doc_->OnNewDocument();
            else
                doc_->OnOpenDocument(file);
        }
    }
    // One binding covers the whole id range from 10062 to 10071. A new command needs an id inside
    // it, or this range must be extended.
    Bind(wxEVT_MENU, &BasicIOConfigFrame::OnCommand, this, ID_DEVICE_NEW, ID_DEVICE_DELETE);
    Bind(wxEVT_UPDATE_UI, &BasicIOConfigFrame::OnUpdateUI, this, ID_DEVICE_SAVE);
    Bind(wxEVT_UPDATE_UI, &BasicIOConfigFrame::OnUpdateUI, this, ID_DEVICE_SET_ACTIVE);
    Bind(wxEVT_CLOSE_WINDOW, &BasicIOConfigFrame::OnClose, this);
    Bind(wxEVT_SIZE, &BasicIOConfigFrame::OnSize, this);
}

template <class Device>
BasicIOConfigFrame<Device>::~BasicIOConfigFrame() {
    // The list view goes before the document it shows.
    canvas_ = nullptr;
    // Done here because members die before the base class deletes child windows: doc_ would
    // otherwise be gone while the list view still pointed to it.
    DestroyChildren();
    if (doc_)
        doc_->SetView(nullptr);
    // Does nothing if OnClose has already run the callback.
    Forget();
}

// The callback is moved out and the member cleared before the call, so it runs once even if it
// leads back here.
template <class Device>
void BasicIOConfigFrame<Device>::Forget() {
    if (forget_) {
        auto forget = std::move(forget_);
        forget_ = nullptr;
        forget();
    }
}

// The qualified call reaches the base class; an unqualified one would call this override again
// without end.
template <class Device>
void BasicIOConfigFrame<Device>::SetTitle(const wxString& title) {
    wxFrame::SetTitle(title.empty() ? wxString("Device Configuration") : "Device Configuration - " + title);
}

template <class Device>
void BasicIOConfigFrame<Device>::UpdateView(int code) {
    if (canvas_)
        canvas_->OnUpdate(code);
}

// Puts the tool bar across the top and gives the list the rest. With a client area of 700 by 300
// and a bar 30 high, the list starts at 30 and is 270 high. A window lower than the bar gives the
// list height 0, not a negative one.
template <class Device>
void BasicIOConfigFrame<Device>::LayoutChildren() {
    if (!toolBar_ || !canvas_)
        return;
    const wxSize client = GetClientSize();
    const int toolHeight = toolBar_->GetBestSize().y;
    toolBar_->SetSize(0, 0, client.x, toolHeight);
    canvas_->SetSize(0, toolHeight, client.x, std::max(0, client.y - toolHeight));
}

// The event is not skipped after the layout, so wxFrame's own size handling does not rearrange the
// children.
template <class Device>
void BasicIOConfigFrame<Device>::OnSize(wxSizeEvent& event) {
    if (toolBar_)
        LayoutChildren();
    else
        event.Skip();
}

template <class Device>
void BasicIOConfigFrame<Device>::OnUpdateUI(wxUpdateUIEvent& event) {
    if (!doc_)
        return;
    if (event.GetId() == ID_DEVICE_SAVE)
        event.Enable(CanSave(*doc_));
    else if (event.GetId() == ID_DEVICE_SET_ACTIVE)
        event.Enable(CanSetActive(*doc_) && !IsWindowCommandWaiting());
}

// Serves menu and tool bar alike. Conditions are tested again here, since the enabled state is
// refreshed by separate update events and can lag behind.
template <class Device>
void BasicIOConfigFrame<Device>::OnCommand(wxCommandEvent& event) {
    if (!doc_ || !canvas_)
        return;
    // The document's questions and choosers come up over this window, whichever window is active.
    CPromptParentTracker::OwnerScope asking(this);
    switch (event.GetId()) {
    case ID_DEVICE_NEW: doc_->OnNewDocument(); break;
    case ID_DEVICE_OPEN: {
        // An empty path means the user cancelled, and the current document stays open.
        const wxString path = UserPrompt().ChooseFileToOpen("Open", wxString(), "*.txt");
        if (!path.empty())
            doc_->OnOpenDocument(path);
        break;
    }
    // Goes through OnClose, so this command gets the same save question as the window's close box.
    case ID_DEVICE_CLOSE: Close(); break;
    case ID_DEVICE_SAVE:
        if (CanSave(*doc_))
            doc_->Save();
        break;
    case ID_DEVICE_SAVE_AS: doc_->SaveAs(); break;
    case ID_DEVICE_SET_ACTIVE:
        // The project stays as the main window's waiting command found it, as its own commands
        // refuse meanwhile.
        if (IsWindowCommandWaiting()) {
            wxBell();
            break;
        }
        // The project is asked for now: the one open when the window was made may be gone.
        if (kGeneric && CanSetActive(*doc_))
            SetActiveDeviceConfiguration(doc_->GetFilename(), project_ ? project_() : nullptr);
        break;
    case ID_DEVICE_ADD: canvas_->AddDevice(); break;
    case ID_DEVICE_INSERT: canvas_->InsertDevice(); break;
    case ID_DEVICE_EDIT: canvas_->EditDevice(); break;
    case ID_DEVICE_DELETE: canvas_->DeleteDevice(); break;
    default: break;
    }
}

// A refused document close keeps the window open if the event can be vetoed. Otherwise the window
// goes regardless.
template <class Device>
void BasicIOConfigFrame<Device>::OnClose(wxCloseEvent& event) {
    // The save prompt asks about this window's list, also when the main window closes it.
    CPromptParentTracker::OwnerScope asking(this);
    if (doc_ && !doc_->Close()) {
        if (event.CanVeto()) {
            event.Veto();
            return;
        }
    }
    // Destroy may delete the frame later, so the document's link and the owner's pointer are cut
    // now. The destructor repeats both steps harmlessly for a frame deleted without this event.
    if (doc_)
        doc_->SetView(nullptr);
    Forget();
    Destroy();
}

// The template bodies live in this source file, so other sources link against these
// instantiations. Another record type needs its own pair here.
template class BasicIOConfigCanvas<CIODevice>;
template class BasicIOConfigCanvas<CQX5IODevice>;
template class BasicIOConfigFrame<CIODevice>;
template class BasicIOConfigFrame<CQX5IODevice>;

namespace {
template <class Frame>
void Decorate(Frame* frame) {
    // The frame takes ownership of the menu bar. The one-field status bar is where wxWidgets shows
    // the menu items' help texts.
    frame->SetMenuBar(DeviceConfigMenuBarLayout());
    RouteMenuAcceleratorsFirst(frame);
    frame->CreateStatusBar(1, wxSTB_SIZEGRIP, 0, "status_line");
}

// The windows float on the main window: one behind it was lost to the user, whose tool click then
// closed it.
constexpr long kDeviceWindowStyle = wxDEFAULT_FRAME_STYLE | wxFRAME_FLOAT_ON_PARENT;
}  // namespace

// The caller gets a pointer but must not delete it, since OnClose destroys the frame. SetForget
// tells the caller when the pointer is no longer valid.
CIOConfigFrame* CreateIOConfigFrame(wxWindow* mainWindow, CIOConfigFrame::ProjectSource project) {
    auto* frame = new CIOConfigFrame(mainWindow, std::move(project), wxID_ANY, "I/O Configuration", wxDefaultPosition,
                                     wxSize(700, 350), kDeviceWindowStyle);
    frame->SetName("ioconfig");
    Decorate(frame);
    return frame;
}

// The null project becomes an empty function, which the frame tests before calling.
CQX5ConfigFrame* CreateQX5ConfigFrame(wxWindow* mainWindow) {
    auto* frame = new CQX5ConfigFrame(mainWindow, nullptr, wxID_ANY, "QX5 Configuration", wxDefaultPosition,
                                      wxSize(700, 350), kDeviceWindowStyle);
    frame->SetName("QX5config");
    Decorate(frame);
    return frame;
}
