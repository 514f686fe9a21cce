// The controller's program transfers over the link object: the program, parameter, source and
// kernel images cut into requests of the controller's memory functions and sent behind a
// progress, the uploads of the source image and the parameter area, and the open project's memory
// image as the link object reaches it (memory replies, usage map).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "link/link_memory.h"

class ByteArray;
class CRS232;
class IProgress;
class IProjectHost;
class ITransferHost;

class CProgramTransfers : public ILinkMemory {
public:
    // Stands as the link's memory image for its life. The project (null: CPU type 0) sizes the
    // parameter image and places the kernel.
    CProgramTransfers(CRS232& link, ITransferHost& host, IProjectHost* project);
    ~CProgramTransfers() override;
    CProgramTransfers(const CProgramTransfers&) = delete;
    CProgramTransfers& operator=(const CProgramTransfers&) = delete;

    CRS232& Link() const { return link_; }
    ITransferHost& Host() const { return host_; }
    int GetProjectCpuType() const;

    // Transfers: connect, send the image in chunks behind a progress, true only when every
    // request succeeded. The caller holds the link lock. The program and parameter downloads
    // send the images of the compile the caller hands them.
    bool UploadSource();
    bool UploadParameters();
    bool DownloadUserProgram(const ByteArray& program);
    bool DownloadParameterArea1(const ByteArray& parameters);
    bool DownloadParameterArea2(const ByteArray& parameters);
    bool DownloadSource();
    bool DownloadKernel(const uint8_t* kernel, size_t length);
    IProgress* GetProgress() const { return progress_; }

    // Memory replies (link worker thread, while the requester holds the link lock).
    int StoreMemoryData(int area, int address, const uint8_t* data, int count) override;
    int StoreMemoryByte(int address, const uint8_t* data) override;
    int StoreSourceHeader(const uint8_t* data) override;
    const uint8_t* GetUsageMap(int* size) override;
    std::vector<MonitorRange> GetAreas() override;

private:
    struct TransferPlan;
    wxString Text(const char* utf8) const;
    bool RunTransfer(const TransferPlan& plan);
    bool Download(int area, const wxString& object, const uint8_t* bytes, size_t length);
    bool DownloadParameters(int area, const char* object, const ByteArray& parameters);

    CRS232& link_;
    ITransferHost& host_;
    IProjectHost* project_;
    IProgress* progress_ = nullptr;
};
