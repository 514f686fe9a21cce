// What the program transfers need of the programming environment's main window besides the
// link's host (which shows their progress): the open project's memory image, the parameter
// upload buffer and the source image length. The main window implements it; tests fake it.
// Every member has a harmless default.
#pragma once

#include <cstddef>
#include <cstdint>

class CControlMemory;

class ITransferHost {
public:
    virtual ~ITransferHost() = default;

    // The open project's memory image, or null when no project is open.
    virtual CControlMemory* GetControlMemory() { return nullptr; }
    // The parameter upload buffer and its size; null when there is none.
    virtual uint8_t* GetParameterBuffer(size_t* size) {
        *size = 0;
        return nullptr;
    }
    // The image length the source image manager took from the source header.
    virtual size_t GetSourceImageLength() { return 0; }
};
