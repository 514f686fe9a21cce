// The device dialog's form and the device window's list operations: defaults of a new device,
// type changes, address parts, values kept when the user leaves them alone, and add, insert,
// edit and delete on the document.
#include <gtest/gtest.h>

#include "ctrlconfig/device_form.h"
#include "ctrlconfig/io_device_list.h"
#include "model/ladder_doc.h"

using namespace ctrlconfig;

namespace {

wxString Text(DeviceForm& f, int id) { return f.GetForm().Value(id).text; }

// Sets the fields given and leaves the address and the outputs at the defaults of CIODevice.
CIODevice Device(int type, int controller, uint32_t scan, int inStart, int inCount) {
    CIODevice d;
    d.SetType(type);
    d.SetController(controller);
    d.SetScanInterval(scan);
    d.SetInputStart(inStart);
    d.SetInputCount(inCount);
    return d;
}

}  // namespace

TEST(DeviceForm, NewDeviceShowsTheDefaults) {
    DeviceForm f;
    // Choices count from 0 and device types from 1, so choice 1 is type 2.
    EXPECT_EQ(f.GetForm().Value(kDeviceTypeField).choice, 1);
    EXPECT_EQ(DeviceForm::TypeChoices()[1], "Woodhead RJLnxx  TEN-888-R18-05");
    EXPECT_EQ(Text(f, kDeviceControllerField), "1");
    EXPECT_FALSE(f.GetForm().IsEnabled(kDeviceControllerField));
    EXPECT_EQ(Text(f, kDeviceScanField), "200");
    const char* const ip[4] = {"127", "0", "0", "1"};
    // The four parts of the address have field ids in a row, starting at kDeviceIpField.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(f, kDeviceIpField + i), ip[i]);
    EXPECT_EQ(Text(f, kDeviceInputLabel), "Starting Logical Input: X?");
    EXPECT_EQ(Text(f, kDeviceOutputLabel), "Starting Logical Output: Y?");
    EXPECT_EQ(Text(f, kDeviceInputStartField), "0");
    EXPECT_EQ(Text(f, kDeviceInputCountField), "8");
    EXPECT_EQ(Text(f, kDeviceOutputCountField), "8");
}

TEST(DeviceForm, ChangingTheTypeSetsItsLabelsAndCounts) {
    // A fresh form already stands at choice 1, so picking that one would be no change; the cases
    // cover the other three.
    struct Case {
        int choice;
        const char* count;
        const char* in;
        const char* out;
    } const cases[] = {
        {3, "2", "Starting Logical Input: AI?", "Starting Logical Output: AO?"},
        {0, "8", "Starting Logical Input: X?", "Starting Logical Output: Y?"},
        {2, "8", "Starting Logical Input: X?", "Starting Logical Output: Y?"},
    };
    for (const Case& c : cases) {
        DeviceForm f;
        // The 5 is typed before the type changes. Choices 0 and 2 bring the same count of 8 as the
        // default, so without it the test could not tell whether the change sets the count at all.
        f.GetForm().SetText(kDeviceInputCountField, "5");
        ASSERT_TRUE(f.GetForm().SetChoice(kDeviceTypeField, c.choice));
        EXPECT_EQ(Text(f, kDeviceInputCountField), c.count) << c.choice;
        EXPECT_EQ(Text(f, kDeviceOutputCountField), c.count) << c.choice;
        EXPECT_EQ(Text(f, kDeviceInputLabel), c.in);
        EXPECT_EQ(Text(f, kDeviceOutputLabel), c.out);
        ASSERT_TRUE(f.Store());
        EXPECT_EQ(f.GetDevice().GetType(), c.choice + 1);
        EXPECT_EQ(f.GetDevice().GetInputCount(), atoi(c.count));
    }
}

TEST(DeviceForm, AddressPartsAreClampedOrZero) {
    struct Case {
        const char* text;
        int stored;
    } const cases[] = {{"300", 255}, {"-4", 0}, {"abc", 0}, {"12", 12}, {"", 0}};
    for (const Case& c : cases) {
        DeviceForm f;
        // kDeviceIpField + 2 is the third part, stored at index 2. These entries do not make Store
        // fail: 300 is cut to 255, -4 to 0, and text without a number counts as 0.
        f.GetForm().SetText(kDeviceIpField + 2, c.text);
        ASSERT_TRUE(f.Store()) << c.text;
        EXPECT_EQ(f.GetDevice().GetIPAddress()[2], c.stored) << c.text;
    }
}

TEST(DeviceForm, EditingKeepsWhatTheUserLeavesAlone) {
    // A record from a file: type 4 with 5 inputs, controller 7, scan interval 50 (below the range).
    CIODevice d = Device(4, 7, 50, 9000, 5);
    DeviceForm f;
    f.SetDevice(d);
    EXPECT_EQ(Text(f, kDeviceInputCountField), "5") << "the record's counts, not the type's";
    EXPECT_EQ(Text(f, kDeviceScanField), "200") << "shown within the control's range";
    EXPECT_EQ(Text(f, kDeviceInputStartField), "8000");
    // The form shows 200 and 8000 for a scan interval of 50 and an input start of 9000, which lie
    // outside what the controls take. Storing without an edit must not write these shown limits
    // back, or merely opening and confirming the dialog would alter the record.
    ASSERT_TRUE(f.Store());
    EXPECT_EQ(f.GetDevice().GetController(), 7);
    EXPECT_EQ(f.GetDevice().GetScanInterval(), 50u);
    EXPECT_EQ(f.GetDevice().GetInputStart(), 9000);
    EXPECT_EQ(f.GetDevice().GetInputCount(), 5);
    // A value the user does change is stored.
    f.GetForm().SetText(kDeviceScanField, "700");
    ASSERT_TRUE(f.Store());
    EXPECT_EQ(f.GetDevice().GetScanInterval(), 700u);
}

TEST(DeviceForm, OutOfRangeEntryIsRefusedAndTheRecordKept) {
    DeviceForm f;
    // Unlike an address part, a count outside its range is not cut down: Store fails, gives back a
    // message and the id of the field, and the device keeps its 8.
    f.GetForm().SetText(kDeviceOutputCountField, "300");
    wxString message;
    int bad = 0;
    EXPECT_FALSE(f.Store(&message, &bad));
    EXPECT_EQ(bad, kDeviceOutputCountField);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(f.GetDevice().GetOutputCount(), 8);
}

TEST(DeviceList, AddInsertEditDeleteFollowTheRows) {
    CIODeviceDoc doc;
    doc.OnNewDocument();
    EXPECT_FALSE(CanSave(doc));
    EXPECT_FALSE(CanSetActive(doc));
    EXPECT_FALSE(InsertDevice(doc, 0, Device(1, 1, 200, 0, 8))) << "insert needs a selected device";
    EXPECT_FALSE(doc.IsModified());
    // The controller numbers 1, 2, 3 and later 9 serve as tags by which the order is checked.
    for (int c : {1, 2, 3}) AddDevice(doc, Device(2, c, 200, 0, 8));
    EXPECT_TRUE(CanSave(doc));
    EXPECT_EQ(doc.GetTitle(), "Untitled.txt *");
    // Inserting with the third row selected puts the new device third.
    ASSERT_TRUE(InsertDevice(doc, 2, Device(3, 9, 200, 0, 8)));
    std::vector<int> order;
    for (const auto& d : doc.GetDevices()) order.push_back(d->GetController());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 9, 3}));
    ASSERT_TRUE(UpdateDevice(doc, 0, Device(4, 1, 500, 16, 2)));
    const auto row = DeviceRowTexts(*doc.GetDevices()[0]);
    EXPECT_EQ(row[0], "Allen Bradley 1794-IF2XOF2I");
    EXPECT_EQ(row[3], doc.GetDevices()[0]->GetInputsText());
    // The list has four rows, 0 to 3, so row 4 is the first one without a device.
    EXPECT_FALSE(UpdateDevice(doc, 4, Device(1, 1, 200, 0, 8)));
    EXPECT_TRUE(DeleteDevice(doc, 3));
    EXPECT_EQ(doc.GetDevices().size(), 3u);
    // The flag is cleared so that the failed delete can be seen to set it again, although the list
    // stays at three devices.
    doc.Modify(false);
    EXPECT_FALSE(DeleteDevice(doc, 7)) << "a row without a device reloads the view";
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetDevices().size(), 3u);
}

TEST(DeviceList, SetActiveStoresTheFileNameInTheProject) {
    CLadderDoc project;
    project.SetModified(false);
    // Without a project there is nowhere to store the name, so the call returns false.
    EXPECT_FALSE(SetActiveDeviceConfiguration("/tmp/io.txt", nullptr));
    EXPECT_TRUE(SetActiveDeviceConfiguration("/tmp/io.txt", &project));
    EXPECT_EQ(project.GetIOConfigFile(), "/tmp/io.txt");
    EXPECT_TRUE(project.IsModified());
}
