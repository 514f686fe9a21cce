// The device dialog's form.
#include "ctrlconfig/device_form.h"

#include <algorithm>

namespace ctrlconfig {

template <class Device>
const wxArrayString& BasicDeviceForm<Device>::TypeChoices() {
    // Built once, on the first call. List index 0 stands for type 1, hence the shift by one
    // wherever the choice is read or set.
    static const wxArrayString list = [] {
        wxArrayString a;
        for (int type = 1; type <= 4; ++type)
            a.Add(Device::GetTypeName(type));
        return a;
    }();
    return list;
}

template <class Device>
wxString BasicDeviceForm<Device>::InputLabel(int type) {
    return type == 4 ? "Starting Logical Input: AI?" : "Starting Logical Input: X?";
}

template <class Device>
wxString BasicDeviceForm<Device>::OutputLabel(int type) {
    return type == 4 ? "Starting Logical Output: AO?" : "Starting Logical Output: Y?";
}

template <class Device>
gui::FormRow& BasicDeviceForm<Device>::AddSpin(int id, const char* label, long min, long max,
                                      std::function<long(const Device&)> get, std::function<void(Device&, long)> set) {
    gui::FormRow& row = form_.AddSpin(
        id, label,
        // Shown within the control's range; the record keeps its own value until the user edits it.
        [this, get, min, max] { return std::min(std::max(get(device_), min), max); },
        [this, set](long value) { set(device_, value); }, min, max);
    // The row's own loader is copied before row.load is replaced, so the wrapper can call it and
    // then keep the text just shown as the baseline for Changed.
    auto loadShown = row.load;
    row.load = [this, id, loadShown](gui::FieldValue& v) {
        loadShown(v);
        loaded_[id] = v.text;
    };
    auto store = row.store;
    // Only an edited value reaches the record. A scan interval of 50 is shown as 200; if the user
    // leaves it alone the texts match and 50 stays, where a plain store would write 200.
    row.store = [this, id, store](const gui::FieldValue& v) {
        if (Changed(id, v))
            store(v);
    };
    return row;
}

template <class Device>
BasicDeviceForm<Device>::BasicDeviceForm() {
    gui::FormRow& type = form_.AddChoice(
        kDeviceTypeField, "Device Type", TypeChoices(), [this] { return device_.GetType() - 1; },
        [this](int index) { device_.SetType(index + 1); });
    // The record keeps its old type until Store, so labels and counts follow the type selected in
    // the control. Counts put here differ from the loaded text unless the record already had them,
    // so Changed lets them through to the record.
    type.changed = [this](gui::Form& f) {
        gui::FieldValue count;
        count.text = SelectedType() == 4 ? "2" : "8";
        f.Put(kDeviceInputCountField, count);
        f.Put(kDeviceOutputCountField, count);
        gui::FieldValue label;
        label.text = InputLabel(SelectedType());
        f.Put(kDeviceInputLabel, label);
        label.text = OutputLabel(SelectedType());
        f.Put(kDeviceOutputLabel, label);
    };

    // The controller number is shown only: it stays what the record holds.
    AddSpin(kDeviceControllerField, "Controller", 1, 100, [](const Device& d) { return long(d.GetController()); },
            [](Device& d, long v) { d.SetController(static_cast<int>(v)); })
        .enabled = [](const gui::Form&) { return false; };

    AddSpin(kDeviceScanField, "Scan Interval (ms)", 200, 10000,
            [](const Device& d) { return long(d.GetScanInterval()); },
            [](Device& d, long v) { d.SetScanInterval(static_cast<uint32_t>(v)); });
    // The part number is captured by value because the callbacks outlive the loop. The ids run
    // from 10008 to 10011, just below the input label's 10012.
    for (int part = 0; part < 4; ++part)
        form_.AddText(
            kDeviceIpField + part, "IP address:", [this, part] { return device_.GetIPPartText(part); },
            [this, part](const wxString& text) { device_.SetIPPart(part, text); });
    form_.AddStatic(kDeviceInputLabel, wxString(), [this] { return InputLabel(device_.GetType()); });
    AddSpin(kDeviceInputStartField, "Starting Logical Input", 0, 8000,
            [](const Device& d) { return long(d.GetInputStart()); },
            [](Device& d, long v) { d.SetInputStart(static_cast<int>(v)); });
    AddSpin(kDeviceInputCountField, "Number of Inputs:", 0, 255, [](const Device& d) { return long(d.GetInputCount()); },
            [](Device& d, long v) { d.SetInputCount(static_cast<int>(v)); });
    form_.AddStatic(kDeviceOutputLabel, wxString(), [this] { return OutputLabel(device_.GetType()); });
    AddSpin(kDeviceOutputStartField, "Starting Logical Output", 0, 8000,
            [](const Device& d) { return long(d.GetOutputStart()); },
            [](Device& d, long v) { d.SetOutputStart(static_cast<int>(v)); });
    AddSpin(kDeviceOutputCountField, "Number of Outputs:", 0, 255,
            [](const Device& d) { return long(d.GetOutputCount()); },
            [](Device& d, long v) { d.SetOutputCount(static_cast<int>(v)); });
    // Shows the default record and gives loaded_ its first baselines, before any SetDevice.
    form_.Load();
}

template <class Device>
void BasicDeviceForm<Device>::SetDevice(const Device& device) {
    // The rows read device_ through their callbacks, so the record must be replaced before the
    // form loads.
    device_ = device;
    form_.Load();
}

template <class Device>
int BasicDeviceForm<Device>::SelectedType() const {
    const int choice = form_.Value(kDeviceTypeField).choice;
    // A negative choice is no list entry, so the record's own type is used instead.
    return choice >= 0 ? choice + 1 : device_.GetType();
}

template <class Device>
bool BasicDeviceForm<Device>::Changed(int id, const gui::FieldValue& v) const {
    // A row that was never loaded has no baseline and counts as changed, so its value is not
    // dropped.
    auto it = loaded_.find(id);
    return it == loaded_.end() || it->second != v.text;
}

template <class Device>
bool BasicDeviceForm<Device>::Store(wxString* message, int* badId) {
    // Apply writes through the setters straight into device_, so this copy undoes whatever was
    // stored before a control was refused.
    const Device before = device_;
    if (form_.Apply(message, badId)) {
        form_.Load();  // what is stored is now what counts as loaded
        return true;
    }
    device_ = before;
    return false;
}

// The member bodies are visible only in this source file, so a further device type needs its own
// instantiation here.
template class BasicDeviceForm<CIODevice>;
template class BasicDeviceForm<CQX5IODevice>;

}  // namespace ctrlconfig
