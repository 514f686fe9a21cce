// Moving configuration parameters between the working image and the device: one function-72
// request per parameter block, ordered request lists for the whole document or one page, the
// list transfer under the link lock behind a progress, and single reads and writes.
// The list operations and builders answer true on failure; the single requests true on success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "link/modbus_request.h"

using ParamRequestList = std::vector<std::unique_ptr<ModbusRequest>>;

enum : uint8_t { kParamOpRead = 6, kParamOpWrite = 7, kParamOpStatus = 12 };
enum : size_t { kParamHeaderSize = 7 };  // function code, id, operation, block byte

// Whole document, written (with the status request first when the machine asks for it) or read.
bool WriteAllDeviceParams();
bool ReadAllDeviceParams();
// One document category and its linked blocks.
bool DownloadDeviceParamItem(uint32_t id);
bool UploadDeviceParamItem(uint32_t id);
// Reads the device type name into the device type buffer.
bool ReadDeviceTypeName();
// The device's type name, or the empty string when it cannot be read.
wxString GetDeviceTypeName();

void BuildAllParamRequests(ParamRequestList& list, bool read);
void BuildItemParamRequests(ParamRequestList& list, uint32_t id, bool read);
// The master-command area goes into a list once, whichever of its ids asks for it.
void AddParamRequest(uint32_t id, ParamRequestList& list, bool read);
void AddSubParamRequest(uint32_t id, ParamRequestList& list, bool read);
void AddParamStatusRequest(ParamRequestList& list);
// True on failure (the dictionary does not know the id or operation).
bool BuildParamRequest(ModbusRequest& request, uint32_t id, bool read);
bool PrepareParamRequest(ModbusRequest& request);

// True when every request went through (an empty list too).
bool TransferDeviceParams(ParamRequestList& list);
// 0 when the reply (without its function code) answers the request; decodes read replies into
// the working image.
int CheckParamResponse(const ModbusRequest& request, const uint8_t* reply, size_t length);

// One request without a dialog, connecting first as SendDeviceRequest does (a worker the user took
// the link from sends nothing); true when it went through. ReadDeviceParam copies the payload, at
// most the size the dictionary expects, to destination (null: decode only).
bool ReadDeviceParam(uint8_t* destination, uint32_t id);
bool WriteDeviceParam(const uint8_t* source, uint32_t id);
bool ExecuteParamRequest(ModbusRequest& request, uint8_t* destination, bool copy);
