// Ladder element: operands and their validation in a block, the element record, copying,
// geometry, wiring to the row end and the online evaluation.
#include "model/element.h"

#include "base/text.h"
#include "element_test_host.h"
#include "model/cpu_types.h"
#include "model/instruction_table.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_settings.h"
#include "model/operand.h"
#include "model/rung.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using rstest::FakeLadderHost;

// The member order matters: the host must exist before its services are installed and outlive
// them, and the network, which is built on a pointer to the ladder, is destroyed before the
// ladder.
class ElementTest : public testing::Test {
protected:
    ElementTest() : scope_(host.Services()) {}

    // A new network in a block of the given kind.
    CRung* NewRung(int blockKind = 1) {
        // Replaces the ladder and network of an earlier call, so cell pointers obtained before it
        // must not be used again.
        ladder_ = std::make_unique<CLadder>(nullptr);
        ladder_->SetKind(blockKind);
        rung_ = std::make_unique<CRung>(ladder_.get());
        rung_->InitNew();
        return rung_.get();
    }

    // Puts an element of kind into the network's first row at column c and returns it.
    CElement* Place(int kind, int c) {
        // Needs a NewRung call first. The operands are reset after the kind is set, so that they
        // are those of the new kind and not of the cell's previous one.
        CElement* cell = rung_->GetElementAt(0, c);
        cell->SetKind(kind);
        cell->ResetParams();
        return cell;
    }

    // Serialises an element for byte comparison; a failed write is reported without stopping the
    // test, which then compares whatever was written.
    static ByteVector Bytes(const CElement& e) {
        CByteWriter w;
        EXPECT_TRUE(e.Write(w));
        return w.Take();
    }

    FakeLadderHost host;
    CScopedModelServices scope_;
    std::unique_ptr<CLadder> ladder_;
    std::unique_ptr<CRung> rung_;
};

TEST_F(ElementTest, NewElementHasTheInstructionsDefaultOperands) {
    CElement ton(ElementKind::TON, nullptr, nullptr, 0);
    // The defaults are valid operands of the types the instruction expects, so a fresh element
    // carries no error until someone types one in.
    ASSERT_EQ(ton.GetParamCount(), 2);
    EXPECT_EQ(ton.GetParam(0)->GetText(), "T0");
    EXPECT_EQ(ton.GetParam(0)->GetParamType(), 21);
    EXPECT_EQ(ton.GetParam(1)->GetText(), "VW0");
    EXPECT_EQ(ton.GetParam(1)->GetKind(), OPK_VW);
    EXPECT_FALSE(ton.GetParam(1)->HasError());
    // Kinds that take no operands at all; GetParam must not be relied on for them.
    for (int kind : {0, 1, 3, 17, 61, 400, 655}) {
        CElement e(kind, nullptr, nullptr, 0);
        EXPECT_EQ(e.GetParamCount(), 0) << kind;
    }
    // An operand can be built from its type number alone, without an owner: type 16 starts as a
    // bit address, type 17 as the constant 0.
    CElementParam s(16, nullptr);
    EXPECT_EQ(s.GetText(), "S0.0");
    CElementParam k(17, nullptr);
    EXPECT_EQ(k.GetText(), "0");
    EXPECT_TRUE(k.IsConstant());
}

TEST_F(ElementTest, SetParamTextValidatesAndIgnoresBadIndexes) {
    CElement e(ElementKind::MOV_B, nullptr, nullptr, 0);
    // Entry is normalised: blanks are trimmed, letters raised to upper case and leading zeros
    // dropped, so " vb010 " becomes "VB10" with value 10.
    e.SetParamText(0, " vb010 ");
    EXPECT_EQ(e.GetParam(0)->GetText(), "VB10");
    EXPECT_EQ(e.GetParam(0)->GetValue(), 10);
    // A refused address keeps the text as typed but loses its value, which becomes -1.
    e.SetParamText(1, "VB99999");
    EXPECT_TRUE(e.GetParam(1)->HasError());
    EXPECT_EQ(e.GetParam(1)->GetValue(), -1);
    EXPECT_EQ(e.GetParam(1)->GetText(), "VB99999");
    // MOV_B has operands 0 and 1, so 2 and -1 are both out of range and are ignored without
    // touching the others.
    e.SetParamText(2, "VB1");
    e.SetParamText(-1, "VB1");
    wxString text;
    EXPECT_FALSE(e.GetParamText(2, &text));
    EXPECT_TRUE(e.GetParamText(1, &text));
    EXPECT_EQ(text, "VB99999");
    // The reference wrapper differs from the element in reporting whether the index was accepted.
    CElementRef ref{&e};
    EXPECT_FALSE(ref.SetParamText(2, "VB1"));
    EXPECT_TRUE(ref.SetParamText(1, "VB2"));
    EXPECT_EQ(e.GetParam(1)->GetText(), "VB2");
}

TEST_F(ElementTest, LabelNumbersAreLimitedByTheBlockKind) {
    struct Case {
        int blockKind, element, label;
        bool error;
    };
    // Each pair holds the last label accepted and the first refused: 31 and 32 in block kind 2, 15
    // and 16 in kind 3, 127 and 128 in kind 1.
    const Case cases[] = {
        {2, ElementKind::JMP, 31, false}, {2, ElementKind::JMP, 32, true},
        {3, ElementKind::JMP, 15, false}, {3, ElementKind::LBL, 16, true},
        {1, ElementKind::LBL, 127, false}, {1, ElementKind::JMP, 128, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.blockKind << "/" << c.label);
        // The limit comes from the ladder the element belongs to, so each case gets a ladder of
        // its own kind.
        NewRung(c.blockKind);
        CElement* e = Place(c.element, 2);
        EXPECT_EQ(e->GetBlockKind(), c.blockKind);
        e->SetParamText(0, wxString::Format("%d", c.label));
        EXPECT_EQ(e->GetParam(0)->HasError(), c.error);
        EXPECT_EQ(e->GetParam(0)->GetValue(), c.label);  // a range failure keeps the value
    }
}

TEST_F(ElementTest, CallTargetMustExist) {
    NewRung(1);
    CElement* call = Place(ElementKind::CALL, 2);
    // The number parses, so the value is 3 even though no such subroutine exists yet and the
    // operand is in error.
    call->SetParamText(0, "3");
    EXPECT_TRUE(call->GetParam(0)->HasError());
    EXPECT_EQ(call->GetParam(0)->GetValue(), 3);
    host.subroutines.insert(3);
    // Returns the error flag after looking the target up again, so false means found. The flag
    // clears without the text being entered anew, which matters when a subroutine is added after
    // the call.
    EXPECT_FALSE(call->GetParam(0)->CheckCallTarget());
    EXPECT_FALSE(call->GetParam(0)->HasError());
    // Another owner's flag is left alone.
    CElement* mov = Place(ElementKind::MOV_B, 3);
    mov->SetParamText(0, "XX");
    EXPECT_TRUE(mov->GetParam(0)->CheckCallTarget());
}

TEST_F(ElementTest, SubroutineCallIsStoredAsItsHeadOnly) {
    CElement call(417, nullptr, nullptr, 2);
    const ByteVector bytes = Bytes(call);
    // The head is five bytes: the kind with its high byte first (417 is 0x01A1), the link flags
    // (2) and two reserved bytes. No operand follows for this kind.
    EXPECT_EQ(bytes, (ByteVector{0x01, 0xA1, 0x02, 0x00, 0x00}));
    CElement back(0, nullptr, nullptr, 0);
    CByteReader in(bytes);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetKind(), 417);
    EXPECT_EQ(back.GetParamCount(), 0);
    // The reader must stop right after the head, or the next element in a stream would be read
    // from the wrong place.
    EXPECT_TRUE(in.AtEnd());
}

TEST_F(ElementTest, HeaderElementRoundTrip) {
    CRung* rung = NewRung();
    CElement* header = rung->GetHeaderElement();
    header->SetLinkFlags(2);
    // Reserved bytes carry no meaning for this test but must survive a round trip; like the kind,
    // they are stored high byte first.
    header->SetReserved(0xBEEF);
    const ByteVector bytes = Bytes(*header);
    EXPECT_EQ(bytes, (ByteVector{0x00, 0x11, 0x02, 0xBE, 0xEF}));
    CElement back(0, nullptr, nullptr, 0);
    CByteReader in(bytes);
    ASSERT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetKind(), 17);
    EXPECT_EQ(back.GetLinkFlags(), 2);
    EXPECT_EQ(back.GetReserved(), 0xBEEF);
    EXPECT_EQ(back.GetParamCount(), 0);
}

TEST_F(ElementTest, OperandTextsRoundTripAsGbk) {
    CElement e(ElementKind::CMP_EQ_W, nullptr, nullptr, 1);
    e.SetParamText(0, "VW2");
    e.SetParamText(1, U8("变量"));
    const ByteVector bytes = Bytes(e);
    // head, "VW2", and the four GBK bytes of the Chinese text
    EXPECT_EQ(bytes.size(), 5u + 4 + 3 + 4 + 4);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 35);
    CElement back(0, nullptr, nullptr, 0);
    CByteReader in(bytes);
    ASSERT_TRUE(back.Read(in));
    ASSERT_EQ(back.GetParamCount(), 2);
    EXPECT_EQ(back.GetParam(0)->GetText(), "VW2");
    EXPECT_EQ(back.GetParam(1)->GetText(), U8("变量"));
    // A text that fails validation is still stored and read back, and the error is found again on
    // reading.
    EXPECT_TRUE(back.GetParam(1)->HasError());
    EXPECT_EQ(Bytes(back), bytes);
}

TEST_F(ElementTest, LongOperandTextIsStoredAs511Bytes) {
    CElement e(ElementKind::CONTACT_NO, nullptr, nullptr, 0);
    // The writer cuts the 600 characters to 511, the longest text the reader takes; a stated
    // length of 512 is refused.
    e.GetParam(0)->SetText(wxString('M', 600));
    const ByteVector bytes = Bytes(e);
    ASSERT_EQ(bytes.size(), 5u + 4 + 511);
    // The length is stored low byte first, unlike the kind: 511 is 0x01FF, hence 0xFF and then
    // 0x01.
    EXPECT_EQ(bytes[5], 0xFF);
    EXPECT_EQ(bytes[6], 0x01);
    CElement back(0, nullptr, nullptr, 0);
    CByteReader in(bytes);
    EXPECT_TRUE(back.Read(in));
    EXPECT_EQ(back.GetParam(0)->GetText().length(), 511u);
}

// A stored operand is built with its text at once; it must end in the state of a new operand
// whose default text is replaced and validated again, also when the stored text is refused
// (the kind a failed parse leaves depends on what was parsed before).
TEST_F(ElementTest, StoredOperandMatchesANewOperandGivenTheSameText) {
    // Addresses in several spellings, pointers, constants in different notations, an empty text
    // and plain nonsense, so that both accepted and refused input is compared for each type.
    const char* const texts[] = {"I0.1", " m2.7 ", "T5", "C300", "VW100", "vd8", "AC1", "*VD4",
                                 "&VB0", "SM0.0", "HC0", "AIW2", "255", "-12", "16#FF", "2#101",
                                 "1.5", "1e3", "'a'", "", "Q9999.0", "XYZ", "V", "I0.9", "+",
                                 "1.2.3", "abc def"};
    NewRung(1);
    CElement* owner = Place(ElementKind::CONTACT_NO, 0);
    for (int cpu = 0; cpu < kCpuTypeCount; ++cpu) {
        // Set before the operands are built, because the constructor that takes a text validates
        // it at once.
        host.cpuType = cpu;
        for (int type = 0; type < kParamTypeCount; ++type)
            for (const char* text : texts) {
                // Starts from the type's default text and replaces it, whereas stored below never
                // holds the default.
                CElementParam stepwise(type, owner);
                stepwise.SetText(text);
                stepwise.Validate();
                CElementParam stored(type, owner, text);
                const std::string where = std::to_string(cpu) + "/" + std::to_string(type) + " " + text;
                EXPECT_EQ(stored.GetKind(), stepwise.GetKind()) << where;
                EXPECT_EQ(stored.GetValue(), stepwise.GetValue()) << where;
                EXPECT_EQ(stored.HasError(), stepwise.HasError()) << where;
                EXPECT_EQ(stored.GetText(), stepwise.GetText()) << where;
            }
    }
}

TEST_F(ElementTest, ReaderRefusesBadRecords) {
    struct Case {
        const char* what;
        ByteVector bytes;
        bool ok;
        int operands;  // operands in the element after the read
    };
    // Kind 0x14 takes one operand and 0x1D takes two. In "length 512" the bytes 00 02 00 00, low
    // byte first, state 512. An unknown kind is refused although its head is complete.
    const Case cases[] = {
        {"short head", {0x00, 0x14, 0x00, 0x00}, false, 0},
        {"length 512", {0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}, false, 0},
        {"empty text", {0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, true, 1},
        {"short text", {0x00, 0x14, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 'M'}, false, 0},
        {"short length", {0x00, 0x14, 0x00, 0x00, 0x00, 0x03, 0x00}, false, 0},
        {"second operand missing",
         {0x00, 0x1D, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, '1'}, false, 1},
        {"kind 4", {0x00, 0x04, 0x00, 0x00, 0x00}, false, 0},
        {"kind 16", {0x00, 0x10, 0x00, 0x00, 0x00}, false, 0},
        {"kind 203", {0x00, 0xCB, 0x00, 0x00, 0x00}, false, 0},
        {"kind 399", {0x01, 0x8F, 0x00, 0x00, 0x00}, false, 0},
        {"kind 656", {0x02, 0x90, 0x00, 0x00, 0x00}, false, 0},
        {"kind 19", {0x00, 0x13, 0x00, 0x00, 0x00}, true, 0},
        {"kind 3", {0x00, 0x03, 0x01, 0x00, 0x00}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CElement e(0, nullptr, nullptr, 0);
        CByteReader in(c.bytes);
        EXPECT_EQ(e.Read(in), c.ok);
        // A failed read does not undo what was already read: with the second operand missing, the
        // first stays in the element, so a caller must discard the element when Read returns
        // false.
        EXPECT_EQ(e.GetParamCount(), c.operands);
    }
    CElement e(0, nullptr, nullptr, 0);
    ByteVector empty{0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    CByteReader in(empty);
    ASSERT_TRUE(e.Read(in));
    EXPECT_EQ(e.GetParam(0)->GetText(), "");
    // An empty text makes a well-formed record, so the read succeeds, but the operand fails
    // validation.
    EXPECT_TRUE(e.GetParam(0)->HasError());
}

TEST_F(ElementTest, CopyKeepsReservedAndSelectionButNotOnlineState) {
    CRung* rung = NewRung();
    CElement* src = Place(ElementKind::CONTACT_P, 1);
    src->SetParamText(0, "I0.3");
    src->SetReserved(77);
    src->SetSelected(true);
    src->SetDropTarget(true);
    // Given non-zero net numbers, power and state, so that the zeros expected in the copy cannot
    // be leftovers of an untouched source.
    src->SetNetId(4, true);
    src->SetNetId(5, false);
    src->SetPowerIn(true);
    src->SetState(true);
    CElement copy(src);
    EXPECT_EQ(copy.GetKind(), ElementKind::CONTACT_P);
    EXPECT_EQ(copy.GetReserved(), 77);
    EXPECT_TRUE(copy.IsSelected());
    EXPECT_FALSE(copy.IsDropTarget());
    EXPECT_EQ(copy.GetLeftNetId(), 0);
    EXPECT_EQ(copy.GetRightNetId(), 0);
    EXPECT_FALSE(copy.GetPowerIn());
    EXPECT_FALSE(copy.GetState());
    // The copy keeps the source's row pointer and so answers with the same network, although the
    // row itself still holds only the source.
    EXPECT_EQ(copy.GetRow(), src->GetRow());
    EXPECT_EQ(copy.GetRung(), rung);
    ASSERT_EQ(copy.GetParamCount(), 1);
    EXPECT_EQ(copy.GetParam(0)->GetText(), "I0.3");
    // Operands are duplicated and belong to the copy; one still pointing at the source would be
    // validated against the wrong element.
    EXPECT_EQ(copy.GetParam(0)->GetOwner(), &copy);
    // The cast selects the constructor taking an element. A null source gives an empty element of
    // kind 0 without a row.
    CElement none(static_cast<const CElement*>(nullptr));
    EXPECT_EQ(none.GetKind(), 0);
    EXPECT_EQ(none.GetRow(), nullptr);
}

TEST_F(ElementTest, CopyParamsTakesNoMoreOperandsThanTheSourceHas) {
    CElement add(ElementKind::ADD_I, nullptr, nullptr, 0);
    CElement mov(ElementKind::MOV_W, nullptr, nullptr, 0);
    mov.SetParamText(0, "VW4");
    mov.SetParamText(1, "VW6");
    // ADD_I has three operands and MOV_W two: the first two are taken over, the third keeps its
    // default VW0 and the count stays 3.
    add.CopyParams(&mov);
    ASSERT_EQ(add.GetParamCount(), 3);
    EXPECT_EQ(add.GetParam(0)->GetText(), "VW4");
    EXPECT_EQ(add.GetParam(1)->GetText(), "VW6");
    EXPECT_EQ(add.GetParam(2)->GetText(), "VW0");
    // A null source leaves the operands as they are.
    add.CopyParams(nullptr);
    EXPECT_EQ(add.GetParam(0)->GetText(), "VW4");
}

TEST_F(ElementTest, DrawLinkToRowEnd) {
    CRung* rung = NewRung();
    CRow* row = rung->GetFirstRow();
    // Cells 0..5 wires, 6 NOP: cell 2 becomes empty, the run still succeeds.
    row->GetElement(2)->SetKind(ElementKind::EMPTY);
    EXPECT_TRUE(row->GetElement(1)->DrawLinkToRowEnd(true));
    for (int i = 1; i < 6; ++i) EXPECT_EQ(row->GetElement(i)->GetKind(), ElementKind::WIRE) << i;
    EXPECT_EQ(row->GetElement(6)->GetKind(), ElementKind::NOP);
    // Started on the closing NOP itself, the run has nothing left to wire and succeeds.
    EXPECT_TRUE(row->GetElement(6)->DrawLinkToRowEnd(true));
    // A contact in the way refuses and changes nothing.
    Place(ElementKind::CONTACT_NO, 4);
    row->GetElement(2)->SetKind(ElementKind::EMPTY);
    EXPECT_FALSE(row->GetElement(1)->DrawLinkToRowEnd(true));
    // Cell 2 lies before the contact in cell 4 and is still empty, so the whole run is checked
    // before any cell is changed.
    EXPECT_EQ(row->GetElement(2)->GetKind(), ElementKind::EMPTY);
    // A coil other than NOP at the end refuses.
    Place(ElementKind::WIRE, 4);
    Place(ElementKind::OUT, 6);
    EXPECT_FALSE(row->GetElement(1)->DrawLinkToRowEnd(true));
    EXPECT_EQ(row->GetElement(2)->GetKind(), ElementKind::EMPTY);
    // An element without a row has no row end to reach.
    CElement loose(0, nullptr, nullptr, 0);
    EXPECT_FALSE(loose.DrawLinkToRowEnd(false));
}

TEST_F(ElementTest, Widths) {
    const LadderDrawSettings& s = GetLadderDrawSettings();
    CRung* rung = NewRung();
    CRow* row = rung->GetFirstRow();
    // A column narrower and then wider than the element: its own width follows neither and stays
    // the setting's coil width.
    rung->GetColumn(6)->SetWidth(37);
    Place(ElementKind::EMPTY, 6);
    EXPECT_EQ(row->GetElement(6)->GetWidth(), s.coilWidth);
    rung->GetColumn(6)->SetWidth(400);
    EXPECT_EQ(row->GetElement(6)->GetWidth(), s.coilWidth);
    EXPECT_EQ(row->GetElement(1)->GetWidth(), s.contactWidth);
    EXPECT_EQ(Place(ElementKind::MOV_B, 2)->GetWidth(), s.boxWidth);
    // Box widths grow in steps from the setting: one box for MOV_B, one and a half for ADD_I, two
    // for TBL_FIND. SWAP is fixed at 140 whatever the setting.
    EXPECT_EQ(Place(ElementKind::ADD_I, 2)->GetWidth(), s.boxWidth + s.boxWidth / 2);
    EXPECT_EQ(Place(ElementKind::TBL_FIND, 2)->GetWidth(), 2 * s.boxWidth);
    EXPECT_EQ(Place(ElementKind::SWAP, 2)->GetWidth(), 140);
    EXPECT_EQ(Place(ElementKind::CTU, 2)->GetWidth(), s.coilWidth);
    EXPECT_EQ(Place(ElementKind::BOX_FILL, 2)->GetWidth(), s.coilWidth);
    EXPECT_EQ(rung->GetHeaderElement()->GetWidth(), 60);
    EXPECT_EQ(rung->GetHeaderElement()->GetColumnX(), 0);
    CElement loose(0, nullptr, nullptr, 0);
    // Without a row and network the geometry falls back to fixed answers: -1 for top and height,
    // but 24 for the column width and 0 for the row index, so 0 does not prove that the element
    // sits in the first row.
    EXPECT_EQ(loose.GetColumnWidth(), 24);
    EXPECT_EQ(loose.GetRowTop(), -1);
    EXPECT_EQ(loose.GetHeight(), -1);
    EXPECT_EQ(loose.GetRowIndex(), 0);
}

TEST_F(ElementTest, MultiRowBoxSpansItsContinuationRows) {
    CRung* rung = NewRung();
    CElement* cursor = rung->GetElementAt(0, 6);
    // Two more rows give the counter in row 0 its continuation cells in rows 1 and 2.
    rung->InsertRows(cursor, true, 2);
    CElement* ctu = Place(ElementKind::CTU, 6);
    rung->GetElementAt(1, 6)->SetKind(ElementKind::BOX_INPUT);
    rung->GetElementAt(2, 6)->SetKind(ElementKind::BOX_FILL);
    rung->GetRow(1)->SetSymbolBandHeight(10);
    rung->Layout();
    EXPECT_TRUE(ctu->IsMultiRow());
    // Plain rows are 50 high and the symbol band adds 10 to the middle one, so the box measures
    // 160. The header cell spans the same three rows.
    EXPECT_EQ(ctu->GetBoxHeight(), 50 + 60 + 50);
    EXPECT_EQ(ctu->GetHeight(), 50 + 60 + 50);
    EXPECT_EQ(rung->GetHeaderElement()->GetHeight(), 160);
    EXPECT_EQ(rung->GetHeaderElement()->GetRowTop(), rung->GetFirstRowTop());
    // Clearing the head must empty the cells below too; a BOX_INPUT or BOX_FILL left behind would
    // belong to no box.
    ctu->Clear();
    EXPECT_EQ(ctu->GetKind(), ElementKind::EMPTY);
    EXPECT_EQ(rung->GetElementAt(1, 6)->GetKind(), ElementKind::EMPTY);
    EXPECT_EQ(rung->GetElementAt(2, 6)->GetKind(), ElementKind::EMPTY);
}

TEST_F(ElementTest, RisingEdgeIsTrueOnlyOnTheChange) {
    CElement p(ElementKind::CONTACT_P, nullptr, nullptr, 0);
    p.SetParamText(0, "M1.2");
    EXPECT_FALSE(p.EvaluateState());
    // Bit addresses count single bits: M1.2 is 1 * 8 + 2 = 10.
    host.bits[{OPK_M, 10}] = 1;
    EXPECT_TRUE(p.EvaluateState());
    EXPECT_TRUE(p.GetOperandBit());
    // Each evaluation stores the bit it read for comparison by the next, so the edge is reported
    // once. Evaluating an element twice in one cycle would swallow it.
    EXPECT_FALSE(p.EvaluateState());
    CElement n(ElementKind::CONTACT_N, nullptr, nullptr, 0);
    n.SetParamText(0, "M1.2");
    // The bit is already 1 at this first evaluation, which only records it; the fall to 0 below is
    // the edge.
    EXPECT_FALSE(n.EvaluateState());
    host.bits[{OPK_M, 10}] = 0;
    EXPECT_TRUE(n.EvaluateState());
    EXPECT_FALSE(n.EvaluateState());
}

TEST_F(ElementTest, EvaluatesContactsCoilsAndCompares) {
    host.bits[{OPK_I, 0}] = 1;
    CElement no(ElementKind::CONTACT_NO, nullptr, nullptr, 0);
    no.SetParamText(0, "I0.0");
    CElement nc(ElementKind::CONTACT_NC, nullptr, nullptr, 0);
    nc.SetParamText(0, "I0.0");
    EXPECT_TRUE(no.EvaluateState());
    EXPECT_FALSE(nc.EvaluateState());
    // GetOperandBit gives the bit as read, before a normally closed contact inverts it.
    EXPECT_TRUE(nc.GetOperandBit());
    CElement out(ElementKind::OUT, nullptr, nullptr, 0);
    out.SetParamText(0, "I0.0");
    // A coil shows its operand's bit, with no power set here; RET below has no bit and shows the
    // power reaching it.
    EXPECT_TRUE(out.EvaluateState());
    CElement ret(ElementKind::RET, nullptr, nullptr, 0);
    ret.SetPowerIn(true);
    EXPECT_TRUE(ret.EvaluateState());
    CElement inv(ElementKind::NOT, nullptr, nullptr, 0);
    // Without incoming power the inverter passes power on.
    EXPECT_TRUE(inv.EvaluateState());
    CElement eu(ElementKind::EU, nullptr, nullptr, 0);
    eu.SetPowerIn(true);
    // EU has no operand bit to watch, and incoming power alone does not make it true.
    EXPECT_FALSE(eu.EvaluateState());
    // Words are compared signed: taken as an unsigned word, -5 would be 65531 and the less-than
    // test would fail.
    host.values[{OPK_VW, 0}] = -5;
    host.values[{OPK_VW, 2}] = 3;
    CElement lt(ElementKind::CMP_LT_W, nullptr, nullptr, 0);
    lt.SetParamText(0, "VW0");
    lt.SetParamText(1, "VW2");
    EXPECT_TRUE(lt.EvaluateState());
    CElement ge(ElementKind::CMP_GE_W, nullptr, nullptr, 0);
    ge.SetParamText(0, "VW0");
    ge.SetParamText(1, "VW2");
    EXPECT_FALSE(ge.EvaluateState());
    float a = 2.5f, b = -1.0f;
    int32_t ab, bb;
    // Memory holds raw 32-bit patterns, so the floats are stored bit for bit; converting them to
    // integers would store 2 and -1 instead.
    std::memcpy(&ab, &a, 4);
    std::memcpy(&bb, &b, 4);
    host.values[{OPK_VD, 0}] = ab;
    host.values[{OPK_VD, 4}] = bb;
    CElement gt(ElementKind::CMP_GT_R, nullptr, nullptr, 0);
    gt.SetParamText(0, "VD0");
    gt.SetParamText(1, "VD4");
    EXPECT_TRUE(gt.EvaluateState());  // as integers the pattern of -1.0 is negative too
    CElement eqs(ElementKind::CMP_EQ_S, nullptr, nullptr, 0);
    EXPECT_FALSE(eqs.EvaluateState());
    CElement lscr(ElementKind::LSCR, nullptr, nullptr, 0);
    lscr.SetParamText(0, "S0.1");
    EXPECT_FALSE(lscr.IsStageBitSet());
    host.bits[{OPK_S, 1}] = 1;
    EXPECT_TRUE(lscr.IsStageBitSet());
    // The contact's own bit I0.0 is 1, yet only the stage element reports a stage bit.
    EXPECT_FALSE(no.IsStageBitSet());
}

TEST_F(ElementTest, CollectsOperandsAndReferences) {
    CElement add(ElementKind::ADD_I, nullptr, nullptr, 0);
    add.SetParamText(0, "VW0");
    add.SetParamText(1, "5");
    add.SetParamText(2, "VW0");
    // Existing entries stay, an operand used twice is added once and the constant 5 is skipped.
    // Below, the refused "QQ" is not collected either.
    std::vector<wxString> list{"MB0"};
    add.CollectOperands(list);
    EXPECT_EQ(list, (std::vector<wxString>{"MB0", "VW0"}));
    add.SetParamText(2, "QQ");
    list.clear();
    add.CollectOperands(list);
    EXPECT_EQ(list, (std::vector<wxString>{"VW0"}));
    CCrossRefList refs;
    add.AddCrossReferences(refs, CrossRefContext{2, 1, 3});
    // The operands are now VW0, 5 and QQ, so the second entry is the refused QQ: unlike
    // CollectOperands, cross references keep operands in error.
    ASSERT_EQ(refs.size(), 2u);  // the constant is left out
    EXPECT_EQ(refs[0].text, "VW0");
    EXPECT_EQ(refs[0].block, 2);
    EXPECT_EQ(refs[0].row, 1);
    EXPECT_EQ(refs[0].column, 3);
    EXPECT_EQ(refs[0].element, &add);
    refs.clear();
    // Looks for the operand text and gives the place from the context passed in, so row and column
    // are only as right as the caller makes them.
    add.FindOperandUses(refs, "VW0", CrossRefContext{0, 4, 5});
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].operandIndex, 0);
    EXPECT_EQ(refs[0].row, 4);
}

// Without an override the host asks the open project's block manager.
TEST(ElementParam, CallTargetsComeFromTheOpenProject) {
    // Overrides GetDocument alone, so the subroutine lookup runs through the interface's own
    // HasSubroutine, which FakeLadderHost replaces.
    struct DocumentHost : IProjectHost {
        CLadderDoc* GetDocument() const override { return doc; }
        CLadderDoc* doc = nullptr;
    } host;
    ModelServices services;
    services.project = &host;
    CScopedModelServices scope(services);
    CLadderDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());  // main block, SBR0 and INT0
    host.doc = &doc;
    CElement call(ElementKind::CALL, nullptr, nullptr, 0);
    call.SetParamText(0, "0");
    EXPECT_FALSE(call.GetParam(0)->HasError());
    // The new project has only subroutine 0, so 1 is refused.
    call.SetParamText(0, "1");
    EXPECT_TRUE(call.GetParam(0)->HasError());
    // Without an open document no target can be found, so even 0, accepted above, becomes an
    // error.
    host.doc = nullptr;
    call.SetParamText(0, "0");
    EXPECT_TRUE(call.GetParam(0)->HasError());
}

}  // namespace
