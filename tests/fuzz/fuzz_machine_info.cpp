// The configuration tool's machine-type database (m_type.dat) and a machine description, as the
// tool reads them from its settings folder: the first byte chooses which.
#include "fuzz_support.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/machine_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    if (size < 1) return 0;
    const wxString path = rsfuzz::WriteInput("machine.dat", data + 1, size - 1);
    if (data[0] & 1) {
        SetMachineListFromFile(path);
        DumpMachineList();
        return 0;
    }
    LoadMachineDescriptionFile(path);
    for (const ConfigPageRow& row : ConfigPages()) {
        row.DocumentInstances(GetMachineInfo());
        row.PageInstances(GetMachineInfo());
    }
    DumpMachineInfo();
    return 0;
}
