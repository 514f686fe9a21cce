// Where the link object's reply hooks put the controller's state blocks. The programming
// environment's connected-controller state implements it; the configuration tool has its own.
#pragma once

#include <cstdint>

class IDeviceState {
public:
    virtual ~IDeviceState() = default;
    // Each block is 24 bytes, as the reply carries it.
    virtual void StoreRunStatus(const uint8_t* block) = 0;
    virtual void StoreDeviceInfo(const uint8_t* block) = 0;
    virtual void StoreAuxInfo(const uint8_t* block) = 0;
    // A password answer; false (nothing stored) when its identity bytes are not the stored ones.
    virtual bool StorePasswordAnswer(const uint8_t* block) = 0;
    // The device left a request unanswered: the run status it last sent no longer describes it.
    // True when it did until now.
    virtual bool MarkUnanswered() { return false; }
};
