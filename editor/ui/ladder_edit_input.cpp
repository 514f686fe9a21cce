// Canvas input to editing controller, and the wx sides of its view, dialogs and clipboard.
#include "editor/ui/ladder_edit_input.h"

#include "base/text.h"
#include "editor/ladder_clip_codec.h"
#include "ladderview/ladder_geometry.h"
#include "editor/ui/insert_dlg.h"
#include "editor/ui/inst_brwz.h"
#include "editor/ui/inst_prop_frame.h"
#include "editor/ui/instruction_tree.h"
#include "editor/ui/workspace.h"
#include "gui/core/command_ids.h"
#include "gui/ui/bitmap_resources.h"
#include "model/comment_box.h"
#include "model/element.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/rung.h"
#include "platform/gui/first_show.h"

#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/textdlg.h>
#include <wx/utils.h>

// ---- clipboard ----------------------------------------------------------------------------------

namespace {

// Translates the events of a ladder canvas into calls on the editing controller, and carries out
// what the controller asks for in return: repaints, scrolling, dialogs and clipboard access. The
// input object hands itself to the controller for these roles, along with the clipboard object.
// Events reach the controller through Controller(), which first gives it the block the canvas
// shows now, and pointer positions are turned into hits by HitAt. Clipboard data is kept under one
// of two custom formats, one for an element and one for networks, so that a reader can tell which
// it gets.
wxDataFormat FormatOf(LadderClipFormat format) {
    return wxDataFormat(format == LadderClipFormat::kElement ? kLadderElementFormatName : kLadderNetworkFormatName);
}

}  // namespace

// Refuses an empty buffer or an unset format before the clipboard is opened, so what it held
// stays.
bool WxLadderClipboard::Put(LadderClipFormat format, const ByteVector& data) {
    if (format == LadderClipFormat::kNone || data.empty()) return false;
    // The locker opens the clipboard and closes it on every way out; it tests false when the
    // clipboard could not be opened.
    wxClipboardLocker lock;
    if (!lock) return false;
    auto* object = new wxCustomDataObject(FormatOf(format));
    // The object makes its own copy of the bytes, and the clipboard owns the object after SetData,
    // so it is not deleted here.
    object->SetData(data.size(), data.data());
    return wxTheClipboard->SetData(object);
}

// The element format is tried before networks. Both results are written only on success; a format
// that is offered but cannot be read ends the search with false.
bool WxLadderClipboard::Get(LadderClipFormat* format, ByteVector* data) {
    wxClipboardLocker lock;
    if (!lock) return false;
    for (LadderClipFormat f : {LadderClipFormat::kElement, LadderClipFormat::kNetworks}) {
        if (!wxTheClipboard->IsSupported(FormatOf(f))) continue;
        wxCustomDataObject object(FormatOf(f));
        if (!wxTheClipboard->GetData(object)) return false;
        const auto* bytes = static_cast<const uint8_t*>(object.GetData());
        // The bytes belong to the local object, so they are copied out before it goes out of
        // scope.
        data->assign(bytes, bytes + object.GetSize());
        *format = f;
        return true;
    }
    return false;
}

// False can also mean that the clipboard could not be opened, not only that it holds no ladder
// data.
bool LadderClipboardHasData() {
    wxClipboardLocker lock;
    if (!lock) return false;
    return wxTheClipboard->IsSupported(FormatOf(LadderClipFormat::kElement)) ||
           wxTheClipboard->IsSupported(FormatOf(LadderClipFormat::kNetworks));
}

// ---- input --------------------------------------------------------------------------------------

LadderCanvasEditInput::LadderCanvasEditInput(CLadderCanvas* canvas)
    : canvas_(canvas), controller_(*this, *this, *this, clipboard_) {}

// The canvas looks its block up anew on each call, so the controller is given the present one
// before it is used. Going to controller_ directly could act on a block shown earlier.
LadderEditController& LadderCanvasEditInput::Controller() {
    controller_.SetBlock(canvas_->GetBlock());
    return controller_;
}

// Takes client coordinates and adds the scroll offset before the hit test. Where the test finds no
// element, hit.element keeps its initial value.
CanvasHit LadderCanvasEditInput::HitAt(const wxPoint& client) {
    const wxPoint p = canvas_->CalcUnscrolledPosition(client);
    CanvasHit hit;
    hit.area = canvas_->HitTest(p.x, p.y, &hit.rung, &hit.element);
    return hit;
}

void LadderCanvasEditInput::OnEnterWindow(CLadderCanvas& canvas, wxMouseEvent& event) {
    // Entering with the left button held gives the canvas the focus, so a drag that began
    // elsewhere already has it there before the release.
    if (event.LeftIsDown()) canvas.SetFocus();
    event.Skip();
}

void LadderCanvasEditInput::OnLeftUp(CLadderCanvas& canvas, wxMouseEvent&) { canvas.SetFocus(); }

void LadderCanvasEditInput::OnLeftDown(CLadderCanvas&, wxMouseEvent& event) {
    Controller().OnLeftDown(HitAt(event.GetPosition()), event.ControlDown(), event.ShiftDown());
    // Skipping lets the window's default handling of the click run as well.
    event.Skip();
}

void LadderCanvasEditInput::OnRightDown(CLadderCanvas&, wxMouseEvent& event) {
    Controller().OnRightDown(HitAt(event.GetPosition()), event.ControlDown(), event.ShiftDown());
    event.Skip();
}

void LadderCanvasEditInput::OnLeftDClick(CLadderCanvas&, wxMouseEvent& event) {
    Controller().OnLeftDClick(HitAt(event.GetPosition()));
}

// Arrow and delete keys of the numeric pad count as the ordinary ones. What the controller is
// given is the key with the states of Ctrl and Shift.
void LadderCanvasEditInput::OnKeyDown(CLadderCanvas&, wxKeyEvent& event) {
    EditKey key = EditKey::kOther;
    switch (event.GetKeyCode()) {
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT: key = EditKey::kLeft; break;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT: key = EditKey::kRight; break;
        case WXK_UP:
        case WXK_NUMPAD_UP: key = EditKey::kUp; break;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: key = EditKey::kDown; break;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE: key = EditKey::kDelete; break;
        default: break;
    }
    // Keys the ladder has no use for go on to the menu bar (Alt+F, F10) and the scrolling; Tab
    // stays, so that it does not take the cursor out of the ladder.
    if (key == EditKey::kOther) {
        if (event.GetKeyCode() != WXK_TAB) event.Skip();
        return;
    }
    // A true result means that the controller did not keep the key, so it goes on to the default
    // handling; false ends it here.
    if (Controller().OnKeyDown(key, event.ControlDown(), event.ShiftDown())) event.Skip();
}

void LadderCanvasEditInput::OnContextMenu(CLadderCanvas& canvas, wxContextMenuEvent& event) {
    wxPoint client = canvas.ScreenToClient(event.GetPosition());
    // A menu opened from the keyboard has no pointer position, so the top left corner of the
    // canvas serves both for the hit test and for the menu.
    if (event.GetPosition() == wxDefaultPosition) client = wxPoint(0, 0);
    CanvasHit hit = HitAt(client);
    // A selected network overrides the area under the pointer, so the menu also opens over parts
    // of it that would otherwise have none.
    if (hit.rung != nullptr && hit.rung->IsSelected()) hit.area = HitArea::kSelectedNetwork;
    wxMenu* menu = CreateContextMenu(hit.area, hit.rung);
    if (menu == nullptr) return;
    canvas.PopupMenu(menu, client);
    // PopupMenu returns once the menu has closed and does not take ownership, so the menu is
    // deleted here.
    delete menu;
}

// The caller owns the returned menu. Areas not listed give null, which means no menu at all.
wxMenu* LadderCanvasEditInput::CreateContextMenu(int area, CRung* rung) {
    // Bit 0x01 enables Undo, 0x10 the row, 0x20 the column and 0x40 the network insertion. 0x7F
    // includes all four, while 0 greys them; the other items do not look at the mask.
    int mask = 0;
    switch (area) {
        case 1:
        case 2: mask = 0; break;
        case 4:
        case 32:
        case 128:
        case HitArea::kSelectedNetwork: mask = 0x7F; break;
        default: return nullptr;
    }
    CladderInfo* block = canvas_->GetBlock();
    auto* menu = new wxMenu;
    menu->Append(CMD_UNDO, U8("&Undo      撤销\tCtrl+Z"))->Enable((mask & 0x01) != 0);
    menu->AppendSeparator();
    struct Item {
        int id;
        const char* text;
        const char* help;
        const char* bitmap;
    };
    const Item clip[] = {
        {CMD_CUT, "Cu&t       (剪切)\tCtrl+X", "Cuts the selection and moves it to the Clipboard.", "cut"},
        {CMD_COPY, "&Copy      (拷贝)\tCtrl+C", "Copies the selection to the Clipboard.", "copy"},
        {CMD_PASTE, "&Paste     (粘贴)\tCtrl+V", "Inserts the Clipboard contents at the selected insertion point.",
         "paste"},
        {CMD_SELECT_ALL, "&Select All(全选)\tCtrl+A",
         "Inserts the Clipboard contents at the selected insertion point.", nullptr},
    };
    for (const Item& i : clip) {
        auto* item = new wxMenuItem(menu, i.id, U8(i.text), U8(i.help));
        // wxWidgets wants the bitmap set before the item is appended, or it may not be shown on
        // some platforms.
        if (i.bitmap != nullptr) item->SetBitmap(LoadBitmapResource(i.bitmap));
        menu->Append(item);
    }
    menu->AppendSeparator();
    // Once attached with AppendSubMenu, a submenu belongs to its parent and is deleted with it.
    auto* insert = new wxMenu;
    insert->Append(CMD_INSERT_ROW, U8("&Row     插入行"))->Enable((mask & 0x10) != 0);
    insert->Append(CMD_INSERT_COLUMN, U8("&Column  插入列"))->Enable((mask & 0x20) != 0);
    insert->Append(CMD_INSERT_NETWORK, U8("NetWork 插入程序快"))->Enable((mask & 0x40) != 0);
    insert->AppendSeparator();
    insert->Append(CMD_BLOCK_ADD_CYCLE, U8("Cycle Block     循环程序"));
    insert->Append(CMD_BLOCK_ADD_INTERRUPT, U8("interrupt Block 中断程序"));
    insert->Append(CMD_BLOCK_ADD_SUBROUTINE, U8("subroutine Block子程序"));
    menu->AppendSubMenu(insert, U8("insert 插入..."));
    auto* remove = new wxMenu;
    remove->Append(CMD_DELETE, U8("&delSel  删除选定"));
    remove->Append(CMD_DELETE_ROW, U8("&Row     删除行"));
    remove->Append(CMD_DELETE_COLUMN, U8("&Column  删除列"));
    remove->Append(CMD_DELETE_NETWORK, U8("NetWork 删除块"));
    menu->AppendSubMenu(remove, U8("Delete 删除..."));
    menu->AppendSeparator();
    wxString blockItem = U8("Delete删除 ");
    // A block named MAIN with the id OB1 gives "Delete删除 MAIN(OB1)"; without a block the item has
    // no name after it.
    if (block != nullptr) blockItem += block->GetName() + "(" + block->GetBlockId() + ")";
    menu->Append(CMD_BLOCK_DELETE, blockItem);
    menu->AppendSeparator();
    menu->Append(CMD_ABOUT, U8("&Properties...属性..."));
    // The status chart entry is only added for a selected network.
    if (rung != nullptr && rung->IsSelected()) {
        menu->AppendSeparator();
        menu->Append(CMD_CREATE_STATUS_CHART, U8("C&reat Status Chart 创建监控表"));
    }
    return menu;
}

void LadderCanvasEditInput::OnInsertDeleteCommand(CLadderCanvas&, wxCommandEvent& event) {
    const int id = event.GetId();
    // The table below has six entries, so an id outside the range must not reach it.
    if (id < CMD_INSERT_ROW || id > CMD_DELETE_NETWORK) return;
    // 6098 row, 6099 column, 6100 network; 6101..6103 the same deleted.
    static const int kOps[] = {1, 2, 0, 4, 5, 3};
    // The controller counts network, row, column as 0, 1, 2 for inserting and 3, 4, 5 for
    // deleting, while the commands start with the row. So 6100 has index 2 and gives 0, and 6101
    // has index 3 and gives 4. A command event carries no modifier keys, so Ctrl is read from the
    // keyboard.
    Controller().InsertDeleteCommand(kOps[id - CMD_INSERT_ROW], wxGetKeyState(WXK_CONTROL));
}

void LadderCanvasEditInput::OnEditCommand(CLadderCanvas&, wxCommandEvent& event) {
    LadderEditController& c = Controller();
    const int id = event.GetId();
    if (id == CMD_DELETE) {
        c.DeleteSelection();
    } else if (id == CMD_INSERT) {
        c.InsertWithDialog();
    } else if (id >= CMD_WIRE_LEFT && id <= CMD_WIRE_DELETE_DOWN) {
        static const EditKey kKeys[] = {EditKey::kLeft, EditKey::kRight, EditKey::kUp, EditKey::kDown};
        // The ids have to run left, right, up, down for drawing and then in the same order for
        // deleting. An offset of 5 leaves 1 after the division by 4, so it is the right arrow, and
        // being past the first four it deletes.
        c.LinkCommand(kKeys[(id - CMD_WIRE_LEFT) % 4], id >= CMD_WIRE_DELETE_LEFT);
    } else if (id >= CMD_CONTACT_NO && id <= CMD_CONTACT_FALLING) {
        c.ContactCommand(LadderEditRules::ContactCommandKind(id - CMD_CONTACT_NO));
    } else if (id >= CMD_CONTACT_LIST && id <= CMD_BOX_LIST) {
        c.BrowseCommand(id - CMD_CONTACT_LIST);
    } else if (id == CMD_PLACE_INSTRUCTION) {
        // The element kind travels in the event's integer, where TreeCtrlInstruct::PlaceItem puts
        // it.
        c.ChangeElementKind(event.GetInt());
    }
}

void LadderCanvasEditInput::Undo(CLadderCanvas&) { Controller().Undo(); }
void LadderCanvasEditInput::Cut(CLadderCanvas&) { Controller().Cut(); }
void LadderCanvasEditInput::Copy(CLadderCanvas&) { Controller().Copy(); }
void LadderCanvasEditInput::Paste(CLadderCanvas&) { Controller().Paste(); }

// ---- view ---------------------------------------------------------------------------------------

void LadderCanvasEditInput::RefreshCell(CElement* element) { canvas_->RefreshElement(element); }
void LadderCanvasEditInput::RefreshAll() { canvas_->Refresh(); }
void LadderCanvasEditInput::EnsureVisible(CElement* element) { canvas_->EnsureVisible(element); }
void LadderCanvasEditInput::ScrollRectIntoView(int x, int y, int width, int height) {
    canvas_->ScrollRectIntoView(wxRect(x, y, width, height));
}
// True also repaints the whole canvas, so the controller need not ask for that separately.
void LadderCanvasEditInput::UpdateScrollbars() { canvas_->UpdateScrollbars(true); }
void LadderCanvasEditInput::SetLayoutPending() { canvas_->SetLayoutPending(); }
void LadderCanvasEditInput::MeasureBlock() {
    wxClientDC dc(canvas_);
    canvas_->MeasureBlock(dc);
}
void LadderCanvasEditInput::MeasureRung(CRung* rung) { canvas_->MeasureRung(rung); }
void LadderCanvasEditInput::TakeFocus() { canvas_->SetFocus(); }
void LadderCanvasEditInput::Beep() { wxBell(); }

// ---- dialogs ------------------------------------------------------------------------------------

bool LadderCanvasEditInput::EditElement(CElement& copy, const CElement& cell, int xOffset, bool* modified) {
    // The dialog hangs at the bottom edge of the cell, worked out in logical coordinates and then
    // converted. With column 200, offset 10, row top 100 and height 40 the point is (210, 140); a
    // view scrolled down by 100 pixels turns it into (210, 40) in the client area, and
    // ClientToScreen does the rest.
    const wxPoint logical(cell.GetColumnX() + xOffset, cell.GetRowTop() + cell.GetHeight());
    const wxPoint screen = canvas_->ClientToScreen(canvas_->CalcScrolledPosition(logical));
    // The dialog works on the copy; the cell itself is only read for its position. Taking over the
    // changes is left to the caller, guided by the result and the modified flag, which is false
    // after a cancel.
    CInstPropFrame dialog(&copy, canvas_, screen);
    const bool ok = dialog.ShowModal() == wxID_OK;
    *modified = ok && dialog.IsModified();
    return ok;
}

bool LadderCanvasEditInput::EditComment(wxString* text) {
    wxTextEntryDialog dialog(canvas_, U8("更新块注释，长度不限，自动换行"), U8("输入新的内容"), *text,
                             wxOK | wxCANCEL | wxCENTRE | wxTE_MULTILINE);
    // On cancel the caller's text is left as it was.
    if (dialog.ShowModal() != wxID_OK) return false;
    *text = dialog.GetValue();
    return true;
}

bool LadderCanvasEditInput::AskInsert(int* what, int* where, int* count) {
    CInsertDlg dialog(canvas_);
    // The three results are written only after OK, so the caller must not read them when this
    // returns false.
    if (dialog.ShowModal() != wxID_OK) return false;
    *what = dialog.objectChoice;
    *where = dialog.whereChoice;
    *count = dialog.insertCount;
    return true;
}

// Returns the chosen element kind, or 0 when the dialog is cancelled.
int LadderCanvasEditInput::PickInstruction(int page, int shownKind) {
    const CladderInfo* block = canvas_->GetBlock();
    // Without a block or a document the controller type falls back to 0.
    const CLadderDoc* document = block ? block->GetDocument() : nullptr;
    CInstBrwz dialog(canvas_, document ? document->GetCpuType() : 0, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
    dialog.SelectPage(page);
    dialog.ShowInstruction(shownKind);
    CentreOverParent(dialog);
    if (dialog.ShowModal() != wxID_OK) return 0;
    return dialog.GetChosenKind();
}

// Gives null both for a null canvas and for one whose input is of another class, so callers test
// the result before using it.
LadderCanvasEditInput* GetEditInput(CLadderCanvas* canvas) {
    return canvas != nullptr ? dynamic_cast<LadderCanvasEditInput*>(canvas->GetInput()) : nullptr;
}
