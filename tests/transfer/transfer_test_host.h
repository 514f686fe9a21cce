// The main window's side of the program transfers for tests: a memory image, the parameter
// buffer and the project's CPU type, beside the link's test host; a link object on a simulated
// controller with the transfers over it.
#pragma once

#include <memory>
#include <vector>

#include "model/project_host.h"
#include "tests/link/link_test_host.h"
#include "transfer/control_memory.h"
#include "transfer/program_transfers.h"
#include "transfer/transfer_host.h"

class CTestTransferHost : public CTestLinkHost, public ITransferHost, public IProjectHost {
public:
    CControlMemory* GetControlMemory() override { return memory.get(); }
    int GetCpuType() const override { return cpuType; }
    uint8_t* GetParameterBuffer(size_t* size) override {
        *size = sizeof parameters;
        return parameters;
    }
    size_t GetSourceImageLength() override { return sourceLength; }

    std::unique_ptr<CControlMemory> memory;
    int cpuType = 3;
    uint8_t parameters[256] = {};
    size_t sourceLength = 0;
};

// A link object on a simulated PLC with the test host and the program transfers over it.
class CTransfersOnSim : public CLinkOnSimWith<CTestTransferHost> {
public:
    explicit CTransfersOnSim(SimTransport transport = SimTransport::Tcp) : CLinkOnSimWith(transport) {}

    CProgramTransfers transfers{link, host, &host};
};
