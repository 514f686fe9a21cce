// The write-value dialog driven by keys: the data types an operand is offered, Enter as OK with
// the parsed value, a refused entry turning the message red, Esc as Cancel.
#include "monitor/ui/input_val_dlg.h"

#include "base/text.h"
#include "model/element_param.h"
#include "model/operand.h"
#include "support/screen_shot.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>

#include <memory>

namespace {

// Runs the value entry dialog through its own child controls and checks what it leaves behind.
// Dialog owns the operand parameter and the dialog and shows it without a modal loop; its Enter
// fills type, base and text, then sends a single key event to the text field. The tests afterwards
// read the return code, the warning flag and the parsed value. Each table case builds a fresh
// Dialog, so nothing carries over from one entry to the next.
struct Dialog {
    explicit Dialog(const char* operand)
        : param(kAnyOperandParamType, nullptr, operand),
          dialog(nullptr, wxID_ANY, U8("数字输入")) {
        dialog.SetOperand(&param);
        dialog.Show();
        rstest::PumpEvents();
    }
    ~Dialog() { dialog.Hide(); }
    wxComboBox* Type() { return dynamic_cast<wxComboBox*>(dialog.FindWindow(CInputValDlg::ID_TYPE)); }
    // A baseId of 0 leaves the number base as the dialog chose it; any other value must be the id
    // of a radio button in the dialog.
    void Enter(const char* type, int baseId, const char* text, int key = WXK_RETURN) {
        Type()->SetValue(type);
        if (baseId)
            dynamic_cast<wxRadioButton*>(dialog.FindWindow(baseId))->SetValue(true);
        auto* entry = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CInputValDlg::ID_VALUE));
        entry->ChangeValue(text);
        // Cleared before the key is sent, so a refused entry still reads 0 while an accepted one
        // reads wxID_OK.
        dialog.SetReturnCode(0);
        wxKeyEvent event(wxEVT_CHAR);
        event.m_keyCode = key;
        entry->GetEventHandler()->ProcessEvent(event);
        rstest::PumpEvents();
    }
    // Declared before the dialog, which is given its address: members are destroyed in reverse
    // order, so the parameter outlives the dialog.
    CElementParam param;
    CInputValDlg dialog;
};

TEST(InputValDlg, OffersOnlyTypesThatFitTheOperand) {
    struct Case {
        const char* operand;
        unsigned count;
    } cases[] = {{"VB3", 3}, {"VW10", 5}, {"VD4", 8}};
    for (const Case& c : cases) {
        Dialog d(c.operand);
        EXPECT_EQ(d.Type()->GetCount(), c.count) << c.operand;
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(d.dialog.FindWindow(CInputValDlg::ID_ADDRESS))->GetValue(), c.operand);
        // The expected message belongs to the type now selected, so its name is searched back to
        // an index; -1 means no name matched.
        EXPECT_EQ(d.dialog.GetMessageText(), GetInputRangeText(GetInputDataTypeName(0) == d.Type()->GetValue() ? 0 : [&] {
                      for (int t = 0; t < kInputDataTypeCount; ++t)
                          if (GetInputDataTypeName(t) == d.Type()->GetValue()) return t;
                      return -1;
                  }()));
    }
}

TEST(InputValDlg, EnterAcceptsParsedValuesAndRefusesOthers) {
    struct Case {
        const char* type;
        int baseId;
        const char* text;
        bool accepted;
        uint32_t value;
    } cases[] = {
        {"16INT", CInputValDlg::ID_HEX, "FFFF", true, 0xFFFFFFFFu},
        {"16INT", CInputValDlg::ID_DEC, "40000", true, static_cast<uint32_t>(-25536)},
        {"16INT", CInputValDlg::ID_DEC, "70000", false, 0},
        {"8CHAR", CInputValDlg::ID_HEX, "80", false, 0},
        {"8UCHAR", 0, "17", true, 17},
        {"8UCHAR", CInputValDlg::ID_HEX, "0xFF", true, 255},
        {"BOOL", CInputValDlg::ID_DEC, "2", false, 0},
        {"nonsense", CInputValDlg::ID_DEC, "1", false, 0},
        {"16UINT", CInputValDlg::ID_DEC, "12 ", false, 0},
    };
    // FFFF as 16INT is -1, widened to 0xFFFFFFFF; 40000 wraps to 40000 - 65536 = -25536, while
    // 70000 does not fit in 16 bits.
    for (const Case& c : cases) {
        Dialog d("VW10");
        d.Enter(c.type, c.baseId, c.text);
        EXPECT_EQ(d.dialog.GetReturnCode(), c.accepted ? wxID_OK : 0) << c.type << " " << c.text;
        EXPECT_EQ(d.dialog.IsWarning(), !c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(d.dialog.GetValue(), c.value) << c.text;
        }
        if (!c.accepted && std::string(c.text) == "70000") {
            EXPECT_TRUE(SaveWindowShot(&d.dialog, "input_value_refused.png"));
        }
    }
}

TEST(InputValDlg, EscapeCancels) {
    Dialog d("VD4");
    d.Enter("32FLOAT", 0, "1.5", WXK_ESCAPE);
    EXPECT_EQ(d.dialog.GetReturnCode(), wxID_CANCEL);
    Dialog f("VD4");
    f.Enter("32FLOAT", CInputValDlg::ID_BIN, "1.5");
    EXPECT_EQ(f.dialog.GetReturnCode(), wxID_OK);
    // 1.5 is the IEEE single 0x3FC00000, and the binary base button does not stop it being read as
    // a float.
    EXPECT_EQ(f.dialog.GetValue(), 0x3FC00000u);
}

}  // namespace
