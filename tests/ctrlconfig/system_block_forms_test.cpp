/*
 * Checks the forms that edit the system block: serial ports, retentive ranges, input filters,
 * outputs and password. Each form is built on a pointer to a record and holds a gui::Form; loading
 * fills the fields, edits stay in them, and Apply validates and then writes the record. The tests
 * therefore edit, apply and look at the record's bytes, often to show that nothing was written too
 * early. In the port, range and filter forms a stored value with no matching choice shows as -1
 * and is saved back unchanged.
 */
#include "ctrlconfig/system_block_forms.h"

#include "base/text.h"
#include "model/cpu_types.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ctrlconfig;

namespace {

// Finds a type by its name, so the tests do not depend on its place in the table. The result is -1
// for an unknown name and must be checked before use.
int CpuTypeNamed(const char* name) {
    for (int t = 0; t < GetCpuTypeCount(); ++t)
        if (GetCpuTypeName(t) == name)
            return t;
    return -1;
}

// Gives the first type other than QX5-V10a, the one for which the tests expect the larger V area.
// The callers rely on a V limit of 5120 for whatever type comes back.
int PlainCpuType() {
    for (int t = 0; t < GetCpuTypeCount(); ++t)
        if (GetCpuTypeName(t) != "QX5-V10a")
            return t;
    return 0;
}

}  // namespace

// Serial ports -----------------------------------------------------------------------------------

TEST(SerialPortForm, DefaultRecordShowsDefaultsOnBothPorts) {
    SystemBlock rec = DefaultSystemBlock();
    SerialPortForm f(&rec);
    f.LoadBlock(1, rec);
    const char* expect[6] = {"RTU", "1", "19200bps", "None Parity", "8 Data bits", "1 Stop bit"};
    for (int port = 0; port < 2; ++port)
        for (int field = 0; field < 6; ++field) {
            const int c = f.GetForm().Value(SerialPortForm::FieldId(port, field)).choice;
            // A choice of -1 would index in front of the list, so the test stops here before the
            // subscript below.
            ASSERT_GE(c, 0);
            EXPECT_EQ(SerialPortForm::Choices(field)[c], expect[field]);
        }
    // Loading with 1 as the first argument leaves the second port disabled, though its values are
    // still shown.
    EXPECT_FALSE(f.GetForm().IsEnabled(SerialPortForm::FieldId(1, 0)));
    EXPECT_TRUE(f.GetForm().IsEnabled(SerialPortForm::FieldId(0, 0)));
    // The address list starts at 1, so index 15 is address 16. The blank at the end belongs to the
    // text.
    EXPECT_EQ(SerialPortForm::Choices(1)[15], "16 ");
}

TEST(SerialPortForm, SaveZeroesReservedAndKeepsLockedPortAndOutOfListBytes) {
    // Bytes 6 and 7 of each port are the reserved ones. They get different values, so that the
    // zeros after Apply can only come from the save, on the locked port as well.
    SystemBlock rec = DefaultSystemBlock();
    rec.bytes[kSbPort1 + 6] = 0x11;
    rec.bytes[kSbPort1 + 7] = 0x22;
    rec.bytes[kSbPort2 + 6] = 0x33;
    rec.bytes[kSbPort2 + 7] = 0x44;
    rec.bytes[kSbPort1 + 1] = 40;  // address index outside the list
    rec.bytes[kSbPort2 + 2] = 6;   // 57600 on the locked port
    SerialPortForm f(&rec);
    f.LoadBlock(1, rec);
    EXPECT_EQ(f.GetForm().Value(SerialPortForm::FieldId(0, 1)).choice, -1);
    // Changes one field of the first port, so the save is seen to write an edit while the unlisted
    // address beside it and the locked port's speed stay as they were.
    ASSERT_TRUE(f.GetForm().SetChoice(SerialPortForm::FieldId(0, 2), 7));
    ASSERT_TRUE(f.GetForm().Apply());
    EXPECT_EQ(rec.bytes[kSbPort1 + 1], 40);  // never written as 0xFF
    EXPECT_EQ(rec.bytes[kSbPort1 + 2], 7);
    EXPECT_EQ(rec.bytes[kSbPort2 + 2], 6);
    for (size_t at : {kSbPort1 + 6, kSbPort1 + 7, kSbPort2 + 6, kSbPort2 + 7})
        EXPECT_EQ(rec.bytes[at], 0) << at;
}

TEST(SerialPortForm, DefaultReloadsLockedPortTooAndCancelWritesNothing) {
    SystemBlock rec = DefaultSystemBlock();
    // Both bytes differ from their defaults of 0, one on each port, so a default load that skipped
    // the disabled port would show.
    rec.bytes[kSbPort2 + 0] = 1;
    rec.bytes[kSbPort1 + 3] = 2;
    const SystemBlock before = rec;
    SerialPortForm f(&rec);
    f.LoadBlock(1, rec);
    f.LoadDefault();
    EXPECT_EQ(rec, before);  // nothing stored until the page is confirmed
    ASSERT_TRUE(f.GetForm().Apply());
    EXPECT_EQ(rec.bytes[kSbPort2 + 0], 0);
    EXPECT_EQ(rec.bytes[kSbPort1 + 3], 0);

    SerialPortForm two(&rec);
    // Loading with 2 makes the second port editable, and this goes one way only: the load with 1
    // that follows does not take it back.
    two.LoadBlock(2, rec);
    EXPECT_TRUE(two.GetForm().IsEnabled(SerialPortForm::FieldId(1, 3)));
    two.LoadBlock(1, rec);  // a later load never locks it again
    EXPECT_TRUE(two.IsPort2Editable());
}

// Retentive ranges -------------------------------------------------------------------------------

TEST(RetentiveRangeForm, LimitsPerAreaAndCpuType) {
    struct Case { int cpu; int v; };
    const int big = CpuTypeNamed("QX5-V10a");
    ASSERT_GE(big, 0);
    for (Case c : {Case{PlainCpuType(), 5120}, Case{big, 8120}}) {
        SystemBlock rec = DefaultSystemBlock();
        RetentiveRangeForm f(&rec, c.cpu);
        // In the order VB, VW, VD, MB, MW, MD, C. A word covers two bytes and a double word four,
        // so an area of n bytes has n - 1 and n - 3 places where one can start: 5120 gives 5119
        // and 5117, and 32 gives 31 and 29.
        const int expect[7] = {c.v, c.v - 1, c.v - 3, 32, 31, 29, 128};
        for (int a = 0; a < 7; ++a)
            EXPECT_EQ(f.AreaLimit(a), expect[a]) << "cpu " << c.cpu << " area " << a;
        // An index past the seven areas gives -1 and not the limit of a neighbour.
        EXPECT_EQ(f.AreaLimit(7), -1);
    }
}

TEST(RetentiveRangeForm, DefaultsAreaChangeOffsetAndClear) {
    SystemBlock rec = DefaultSystemBlock();
    RetentiveRangeForm f(&rec, PlainCpuType());
    gui::Form& form = f.GetForm();
    f.LoadBlock(rec);
    long off = 0, cnt = 0;
    EXPECT_EQ(form.Value(kRetentiveAreaBase + 0).choice, kRetVB);
    form.IntegerValue(kRetentiveOffsetBase + 0, &off);
    form.IntegerValue(kRetentiveCountBase + 0, &cnt);
    EXPECT_EQ(off, 156);
    EXPECT_EQ(cnt, 100);
    EXPECT_EQ(form.Value(kRetentiveAreaBase + 1).choice, kRetMB);
    EXPECT_EQ(f.CountMax(1), 12);

    // Choosing C resets both values and allows 0..128.
    form.SetChoice(kRetentiveAreaBase + 2, kRetC);
    EXPECT_EQ(f.OffsetMax(2), 128);
    EXPECT_EQ(f.CountMax(2), 128);
    // MD from offset 20 allows 9 at most; the count's value is left alone.
    form.SetChoice(kRetentiveAreaBase + 3, kRetMD);
    // The count goes in first, while 25 still fits the MD limit of 29. The offset of 20 then cuts
    // the maximum to 29 - 20 = 9, and the count is out of range without having been touched.
    form.SetText(kRetentiveCountBase + 3, "25");
    form.SetText(kRetentiveOffsetBase + 3, "20");
    EXPECT_EQ(f.CountMax(3), 9);
    EXPECT_EQ(form.Value(kRetentiveCountBase + 3).text, "25");
    wxString msg;
    int bad = 0;
    // Validate also returns the id of the field at fault. Ranges are counted from 0 in the
    // message, so Range3 is the one at index 3.
    EXPECT_FALSE(form.Validate(&msg, &bad));
    EXPECT_EQ(bad, kRetentiveCountBase + 3);
    EXPECT_EQ(msg, U8("Range3: Number 0 - 9.\n范围3：数量 0 - 9。"));
    // A count that is no number: the form kit's refusal, in both languages too.
    form.SetText(kRetentiveCountBase + 3, "x9");
    // Text that is no number is refused before its range is looked at, and this message names the
    // field without the range.
    EXPECT_FALSE(form.Validate(&msg, &bad));
    EXPECT_EQ(msg, U8("Number: enter a whole number.\nNumber：请输入整数。"));
    form.SetText(kRetentiveCountBase + 3, "9");
    EXPECT_TRUE(form.Validate());

    // Clear keeps the limits of the area it came from.
    f.ClearRange(2);
    // Clearing puts the area back to VB, although the offset maximum stays at the 128 of C and not
    // at the V limit.
    EXPECT_EQ(form.Value(kRetentiveAreaBase + 2).choice, kRetVB);
    EXPECT_EQ(f.OffsetMax(2), 128);
    f.ClearRange(6);  // outside: nothing

    ASSERT_TRUE(form.Apply());
    EXPECT_EQ(rec.Retentive(3).area, kRetMD);
    EXPECT_EQ(rec.Retentive(3).offset, 20);
    EXPECT_EQ(rec.Retentive(3).count, 9);
    EXPECT_EQ(rec.Retentive(2).area, kRetVB);
    EXPECT_EQ(rec.Retentive(2).count, 0);
}

TEST(RetentiveRangeForm, UnknownAreaShownInvalidAndSavedUnchanged) {
    SystemBlock rec = DefaultSystemBlock();
    // Area 9 is outside the seven known ones, so there is no limit to judge the range by. Its
    // count field is disabled and has a maximum of 0, yet Apply must succeed with 77 in it and
    // keep all three values.
    rec.SetRetentive(4, RetentiveRange{9, 4000, 77});
    RetentiveRangeForm f(&rec, PlainCpuType());
    f.LoadBlock(rec);
    EXPECT_EQ(f.GetForm().Value(kRetentiveAreaBase + 4).choice, -1);
    EXPECT_FALSE(f.GetForm().IsEnabled(kRetentiveCountBase + 4));
    EXPECT_EQ(f.CountMax(4), 0);
    ASSERT_TRUE(f.GetForm().Apply());
    EXPECT_EQ(rec.Retentive(4).area, 9);
    EXPECT_EQ(rec.Retentive(4).offset, 4000);
    EXPECT_EQ(rec.Retentive(4).count, 77);
}

TEST(RetentiveRangeForm, OffsetBeyondAreaNeverGivesNegativeMaximum) {
    SystemBlock rec = DefaultSystemBlock();
    // The offset is past the end of MB, and 32 - 300 would be negative. The count maximum stops at
    // 0 instead, and does so again for the 500 typed below.
    rec.SetRetentive(0, RetentiveRange{kRetMB, 300, 5});
    RetentiveRangeForm f(&rec, PlainCpuType());
    f.LoadBlock(rec);
    EXPECT_EQ(f.OffsetMax(0), 32);
    EXPECT_EQ(f.CountMax(0), 0);
    f.GetForm().SetText(kRetentiveOffsetBase + 0, "500");
    EXPECT_EQ(f.CountMax(0), 0);
    EXPECT_FALSE(f.GetForm().Validate());
}

// Input filters and outputs ----------------------------------------------------------------------

TEST(InputFilterForm, LoadsStoresAndKeepsUnknownCodes) {
    SystemBlock rec = DefaultSystemBlock();
    rec.SetInputFilter(3, 5);
    // Code 12 has no entry among the choices, while 5 is the index of "3.2". The first must show
    // as -1 and come through the save untouched.
    rec.SetInputFilter(6, 12);
    InputFilterForm f(&rec);
    f.LoadBlock(rec);
    EXPECT_EQ(InputFilterForm::FilterChoices()[f.GetForm().Value(kFilterFieldBase + 3).choice], "3.2");
    EXPECT_EQ(f.GetForm().Value(kFilterFieldBase + 6).choice, -1);
    f.GetForm().SetChoice(kFilterFieldBase + 0, 7);
    ASSERT_TRUE(f.GetForm().Apply());
    EXPECT_EQ(rec.InputFilter(0), 7);
    EXPECT_EQ(rec.InputFilter(3), 5);
    EXPECT_EQ(rec.InputFilter(6), 12);
    // Loading the defaults is what replaces an unknown code: the 12 kept by the save above now
    // becomes 0.
    f.LoadDefault();
    ASSERT_TRUE(f.GetForm().Apply());
    EXPECT_EQ(rec.InputFilter(6), 0);
}

TEST(OutputForm, BitPackingAndFreeze) {
    SystemBlock rec = DefaultSystemBlock();
    OutputForm f(&rec);
    gui::Form& form = f.GetForm();
    f.LoadBlock(rec);
    EXPECT_FALSE(form.Value(kFreezeField).checked);
    EXPECT_TRUE(form.IsEnabled(OutputForm::BitId(15, 7)));

    // BitId takes a byte 0..15 and a bit 0..7. The bytes start at record byte 59, so bit 5 of byte
    // 2 lands in byte 61 as 0x20 and bit 7 of byte 15 in byte 74 as 0x80. Byte 58 in front of them
    // is the freeze flag.
    form.SetCheck(OutputForm::BitId(2, 5), true);
    form.SetCheck(OutputForm::BitId(0, 0), true);
    form.SetCheck(OutputForm::BitId(15, 7), true);
    ASSERT_TRUE(form.Apply());
    EXPECT_EQ(rec.bytes[61], 0x20);  // Q2.5
    EXPECT_EQ(rec.bytes[59], 0x01);
    EXPECT_EQ(rec.bytes[74], 0x80);
    EXPECT_EQ(rec.bytes[58], 0);

    // Freezing clears and disables; unfreezing shows the project's bits, not the boxes of before.
    form.SetCheck(OutputForm::BitId(4, 4), true);
    form.SetCheck(kFreezeField, true);
    EXPECT_FALSE(form.Value(OutputForm::BitId(2, 5)).checked);
    EXPECT_FALSE(form.IsEnabled(OutputForm::BitId(2, 5)));
    form.SetCheck(kFreezeField, false);
    EXPECT_TRUE(form.Value(OutputForm::BitId(2, 5)).checked);
    EXPECT_FALSE(form.Value(OutputForm::BitId(4, 4)).checked);

    form.SetCheck(kFreezeField, true);
    // Saving while frozen also clears the sixteen output bytes, so the bits stored earlier are
    // gone for good.
    ASSERT_TRUE(form.Apply());
    EXPECT_EQ(rec.bytes[58], 1);
    for (int i = 59; i <= 74; ++i)
        EXPECT_EQ(rec.bytes[i], 0) << i;
}

TEST(OutputForm, NegativeFlagCountsAsNotFrozen) {
    SystemBlock rec = DefaultSystemBlock();
    // 0x80 is -128 as a signed byte, and only a flag above zero counts as frozen. Saving then
    // writes a plain 0 and leaves the output bits as they are.
    rec.SetFreezeOutputs(0x80);
    rec.SetOutputBits(1, 0x81);
    OutputForm f(&rec);
    f.LoadBlock(rec);
    EXPECT_FALSE(f.GetForm().Value(kFreezeField).checked);
    EXPECT_TRUE(f.GetForm().Value(OutputForm::BitId(1, 7)).checked);
    ASSERT_TRUE(f.GetForm().Apply());
    EXPECT_EQ(rec.bytes[58], 0);
    EXPECT_EQ(rec.OutputBits(1), 0x81);
}

// Password ---------------------------------------------------------------------------------------

TEST(PasswordForm, Scenarios) {
    struct Case {
        // level is the index of the choice, so 0 stands for level 1. lengthOk and valid are kept
        // apart because two entries can have the right length and still differ.
        const char* name;
        int level;
        const char* pass;
        const char* confirm;
        bool lengthOk;
        bool valid;
    };
    // Level 1 needs no password, so empty fields are valid there. "abcd fgh" has eight characters,
    // but the blank makes LengthOk fail.
    const Case cases[] = {
        {"level 1", 0, "", "", true, true},
        {"level 2 empty", 1, "", "", false, false},
        {"short", 2, "abc", "abc", false, false},
        {"differs", 1, "abcdefgh", "abcdefgX", true, false},
        {"case differs", 2, "abcdefgh", "abcdEfgh", true, false},
        {"blank inside", 1, "abcd fgh", "abcd fgh", false, false},
        {"good", 2, "Ab3$efgh", "Ab3$efgh", true, true},
    };
    for (const Case& c : cases) {
        SystemBlock rec = DefaultSystemBlock();
        PasswordForm f(&rec);
        gui::Form& form = f.GetForm();
        // The level is chosen before the texts are entered, because choosing level 1 empties both
        // fields.
        form.SetChoice(kLevelField, c.level);
        form.SetText(kPasswordField, c.pass);
        form.SetText(kConfirmField, c.confirm);
        EXPECT_EQ(f.LengthOk(), c.lengthOk) << c.name;
        EXPECT_EQ(f.IsValid(), c.valid) << c.name;
        wxString msg;
        EXPECT_EQ(form.Apply(&msg), c.valid) << c.name;
        if (!c.valid) {
            // Every refusal gives the same text, hint and error together, whatever the cause. The
            // record must still equal the default, so a refused Apply writes neither level nor
            // password.
            EXPECT_EQ(msg, PasswordForm::HintText() + "\n" + PasswordForm::ErrorText()) << c.name;
            EXPECT_EQ(rec, DefaultSystemBlock()) << c.name;
        }
    }
}

TEST(PasswordForm, StoresLevelAndPasswordBytes) {
    SystemBlock rec = DefaultSystemBlock();
    PasswordForm f(&rec);
    f.GetForm().SetChoice(kLevelField, 2);
    f.GetForm().SetText(kPasswordField, "12345678");
    f.GetForm().SetText(kConfirmField, "12345678");
    ASSERT_TRUE(f.GetForm().Apply());
    EXPECT_EQ(rec.bytes[kSbProtectLevel], 2);
    EXPECT_EQ(std::memcmp(rec.bytes + kSbPassword, "12345678", 8), 0);
    // The field has nine bytes: eight for the password and a zero after them.
    EXPECT_EQ(rec.bytes[kSbPassword + 8], 0);

    // Back to level 1 empties the fields and the record's nine bytes.
    PasswordForm g(&rec);
    EXPECT_EQ(g.GetForm().Value(kPasswordField).text, "12345678");
    g.GetForm().SetChoice(kLevelField, 0);
    EXPECT_TRUE(g.GetForm().Value(kPasswordField).text.empty());
    // Returning to a higher level does not bring the text back, so the form stays invalid until a
    // password is entered again.
    g.GetForm().SetChoice(kLevelField, 2);
    EXPECT_TRUE(g.GetForm().Value(kConfirmField).text.empty());
    EXPECT_FALSE(g.IsValid());
    g.GetForm().SetChoice(kLevelField, 0);
    ASSERT_TRUE(g.GetForm().Apply());
    EXPECT_EQ(rec.bytes[kSbProtectLevel], 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(rec.bytes[kSbPassword + i], 0);
}

TEST(PasswordForm, OutOfRangeLevelIsCorrectedOnlyOnOk) {
    // 7 is past the last choice, and 200 would be negative if taken as a signed byte. Both must
    // appear as choice 2, the highest.
    for (uint8_t stored : {uint8_t(7), uint8_t(200)}) {
        SystemBlock rec = DefaultSystemBlock();
        rec.SetProtectLevel(stored);
        rec.SetPassword("abcdefgh", 8);
        PasswordForm f(&rec);
        EXPECT_EQ(f.GetForm().Value(kLevelField).choice, 2);
        EXPECT_EQ(rec.ProtectLevel(), stored);  // loading (and Cancel) leaves the record alone
        // Nothing was typed, so this holds only because the stored password fills the confirmation
        // field as well.
        EXPECT_TRUE(f.IsValid());
        ASSERT_TRUE(f.GetForm().Apply());
        EXPECT_EQ(rec.ProtectLevel(), 2);
    }
}
