// The program transfers: program, parameter, source and kernel images cut into requests of the
// controller's memory functions and sent behind a progress, and the replies of the uploads.
#include "transfer/program_transfers.h"

#include <cstring>
#include <mutex>
#include <random>

#include "base/byte_order.h"
#include "base/message_output.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "compiler/byte_array.h"
#include "link/rs232.h"
#include "link/variant_text.h"
#include "model/cpu_types.h"
#include "model/ladder_src_mrg.h"
#include "model/project_host.h"
#include "model/system_block.h"
#include "transfer/control_memory.h"
#include "transfer/transfer_host.h"

namespace {

// A floor, not a fixed value: RunTransfer raises the link's response time-out to it only when the
// configured one is lower.
constexpr int kDownloadMinTimeout = 3000;
constexpr int kKernelMinTimeout = 1000;
// Given to SendRequest for the uploads; the download plans leave retries at 0.
constexpr int kUploadRetries = 2;
// Functions 65 and 66 carry a 16-bit memory address.
constexpr size_t kAddressSpace = 0x10000;
constexpr int kSourceHeaderSize = 16;
// Largest source image the controller keeps (its length field stays below 0x8000).
constexpr size_t kMaxSourceImage = 0x8000;

// Both ends of the distribution are included, so A and Z can occur. The generator is per thread,
// so concurrent callers share no state and need no lock.
uint8_t RandomLetter() {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> letter('A', 'Z');
    return static_cast<uint8_t>(letter(generator));
}

}  // namespace

// Registers this object as the link's memory, under the link lock, so that the Store methods below
// can receive what the requests read. The project may be null; the CPU type is then 0.
CProgramTransfers::CProgramTransfers(CRS232& link, ITransferHost& host, IProjectHost* project)
    : link_(link), host_(host), project_(project) {
    CLinkLock lock(link_);
    link_.SetLinkMemory(this);
}

CProgramTransfers::~CProgramTransfers() {
    // A reply in flight arrives while its requester holds the link lock.
    CLinkLock lock(link_);
    // Another object may have registered itself since; its registration must survive this one's
    // end.
    if (link_.GetLinkMemory() == this) link_.SetLinkMemory(nullptr);
}

int CProgramTransfers::GetProjectCpuType() const { return project_ ? project_->GetCpuType() : 0; }

wxString CProgramTransfers::Text(const char* utf8) const { return VariantText(link_.GetVariant(), utf8); }

namespace {
wxString ImageTooLargeText(const wxString& object) {
    return object + ": the image does not fit the controller's memory.\n" + object + U8("：映像超出控制器的存储空间。");
}
}  // namespace

// What RunTransfer needs for one transfer. The texts are held as bare pointers and must outlive
// the plan, as string literals do. With object set, running and failure must take %s and then %d;
// without it, %d alone.
struct CProgramTransfers::TransferPlan {
    const char* title = "";
    const char* running = "";   // with the object's name first when object is set
    const char* failure = "";
    wxString object;
    int retries = 0;
    int minTimeout = 0;         // 0: the response time-out stays
    bool canCancel = true;
    std::vector<ModbusRequest> requests;
};

// Sends the plan's requests one after another and returns true only when each one succeeded and no
// Cancel was seen. An empty request list still connects and opens the progress, then returns true.
bool CProgramTransfers::RunTransfer(const TransferPlan& plan) {
    if (!link_.Connect()) return false;
    const int n = static_cast<int>(plan.requests.size());
    // Changes the link's current time-out but not linkSettings, which is what allows the
    // configured value to be put back at the end. With a minimum of 3000, a configured 1000
    // becomes 3000 and a configured 5000 stays.
    if (plan.minTimeout > 0 && link_.linkSettings.responseTimeout < plan.minTimeout)
        link_.SetResponseTimeout(plan.minTimeout);
    const wxString title = Text(plan.title);
    progress_ = link_.Host().BeginProgress(title, Text("Wait until the Program Transfer or press [Cancel]"), n,
                                     plan.canCancel);
    auto format = [&](const char* text, int percent) {
        return plan.object.empty() ? wxString::Format(Text(text), percent)
                                   : wxString::Format(Text(text), plan.object, percent);
    };
    // The box's Cancel, pressed while a request waits for its answer: that request is not sent
    // again, and the transfer ends with nothing more to say.
    const auto cancelled = [this] { return progress_ && progress_->WasCancelled(); };
    bool ok = true;
    for (int i = 1; i <= n; ++i) {
        ModbusRequest request = plan.requests[i - 1];
        if (!link_.SendRequest(request, plan.retries, cancelled)) {
            ok = false;
            if (cancelled()) break;
            // What went through: the request that failed is not counted.
            const wxString failure = format(plan.failure, (i - 1) * 100 / n);
            // The bar is filled while the text keeps the real figure: when the third of 8 requests
            // fails, 2 * 100 / 8 gives 25%.
            if (progress_) progress_->Update(100, failure);
            link_.Host().ShowProgressFailure(progress_, failure, title);
            break;
        }
        // A Cancel pressed during the last request cancels too: the command that asked for the
        // transfer goes no further.
        const int percent = i * 100 / n;
        // Update returning false means Cancel. Integer division rounds down, so three requests
        // show 33, 66 and 100.
        if (progress_ && !progress_->Update(percent, format(plan.running, percent))) {
            ok = false;
            break;
        }
    }
    // Success, failure and Cancel all leave the loop by way of this line, so the progress is
    // closed and the time-out restored in each case. A new early return after BeginProgress would
    // skip both.
    link_.Host().EndProgress(progress_);
    progress_ = nullptr;
    if (plan.minTimeout > 0) link_.SetResponseTimeout(link_.linkSettings.responseTimeout);
    return ok;
}

namespace {

ModbusRequest MemoryRequest(uint8_t address, int8_t kind, int area, int memoryAddress, int count) {
    ModbusRequest r;
    r.address = address;
    r.kind = kind;
    r.start = area;
    r.address2 = memoryAddress;
    r.quantity2 = count;
    return r;
}

// Cuts the range from 0 to length into chunks; the last takes the remainder. Two full chunks plus
// 5 bytes give three requests, the last with a count of 5; a length of 0 gives none.
std::vector<ModbusRequest> ReadRequests(uint8_t address, int area, size_t length) {
    std::vector<ModbusRequest> out;
    for (size_t at = 0; at < length; at += kTransferChunk) {
        const size_t n = std::min<size_t>(kTransferChunk, length - at);
        out.push_back(MemoryRequest(address, kKindMemoryRead, area, static_cast<int>(at), static_cast<int>(n)));
    }
    return out;
}

// The bytes are copied into the requests, so a change to the caller's buffer during the transfer
// does not reach the wire.
std::vector<ModbusRequest> WriteRequests(uint8_t address, int area, const uint8_t* bytes, size_t length) {
    std::vector<ModbusRequest> out;
    for (size_t at = 0; at < length; at += kTransferChunk) {
        const size_t n = std::min<size_t>(kTransferChunk, length - at);
        ModbusRequest r = MemoryRequest(address, kKindMemoryWrite, area, static_cast<int>(at), static_cast<int>(n));
        std::copy(bytes + at, bytes + at + n, r.data);
        out.push_back(r);
    }
    return out;
}

// Program and kernel writes: a random capital letter follows every image byte on the wire; the
// memory address counts image bytes.
std::vector<ModbusRequest> InterleavedRequests(uint8_t address, size_t base, const uint8_t* bytes, size_t length) {
    std::vector<ModbusRequest> out;
    for (size_t at = 0; at < length; at += kInterleavedChunk) {
        const size_t n = std::min<size_t>(kInterleavedChunk, length - at);
        // Address and count use different units: the address advances by n image bytes, the count
        // covers 2 * n wire bytes. Three image bytes at base 0 go out as six, and an image byte at
        // offset j lands at data[2 * j].
        ModbusRequest r = MemoryRequest(address, kKindMemoryWrite, kAreaProgram, static_cast<int>(base + at),
                                        static_cast<int>(2 * n));
        for (size_t j = 0; j < n; ++j) {
            r.data[2 * j] = bytes[at + j];
            r.data[2 * j + 1] = RandomLetter();
        }
        out.push_back(r);
    }
    return out;
}

}  // namespace

// The replies do not pass through here; StoreMemoryData appends them to the source image. The old
// image is dropped before the connection is tried, so a failed upload leaves it empty or partial.
bool CProgramTransfers::UploadSource() {
    TransferPlan plan;
    plan.title = "Program upload Transfering dialog";
    plan.running = "SRC上载中... ,已经上传了 %d%% ";
    plan.failure = "SRC上载传输到 %d%%有误 , 检查通讯电路！";
    plan.retries = kUploadRetries;
    // The replies append in address order from 0 on.
    GetSourceImage().clear();
    plan.requests = ReadRequests(link_.GetAddress(), kAreaSource, host_.GetSourceImageLength());
    return RunTransfer(plan);
}

bool CProgramTransfers::UploadParameters() {
    TransferPlan plan;
    plan.title = "Program upload Transfering dialog";
    plan.running = "参数区数据上载中... ,已经上传了 %d%% ";
    plan.failure = "参数区数据上载传输到 %d%%有误 , 检查通讯电路！";
    plan.retries = kUploadRetries;
    const int size = GetSystemBlockSize(GetProjectCpuType());
    // A size of zero or less becomes an empty request list; cast directly, a negative one would
    // turn into a huge length.
    plan.requests = ReadRequests(link_.GetAddress(), kParameterArea2, size > 0 ? static_cast<size_t>(size) : 0);
    return RunTransfer(plan);
}

bool CProgramTransfers::Download(int area, const wxString& object, const uint8_t* bytes, size_t length) {
    TransferPlan plan;
    plan.title = "Program Transfering dialog";
    plan.running = "%s下载中... ,已经下载了 %d%% ";
    plan.failure = "%s下载中... ,传输到 %d%% 通讯错误,检查通讯电路！";
    plan.object = object;
    plan.minTimeout = kDownloadMinTimeout;
    // A length of exactly 0x10000 still fits, as its last byte has address 0xFFFF. The test
    // precedes the cutting, so an oversized image sends nothing.
    if (length > kAddressSpace) {
        link_.Output().ReportError(ImageTooLargeText(object));
        return false;
    }
    plan.requests = area == kAreaProgram ? InterleavedRequests(link_.GetAddress(), 0, bytes, length)
                                         : WriteRequests(link_.GetAddress(), area, bytes, length);
    return RunTransfer(plan);
}

bool CProgramTransfers::DownloadUserProgram(const ByteArray& program) {
    return Download(kAreaProgram, Text("用户程序"), program.GetData(), program.GetCount());
}

namespace {
// The parameter image must hold the whole system block, or the controller would get a torn one.
bool ParameterImageComplete(const ByteArray& parameters, int cpuType) {
    const int size = GetSystemBlockSize(cpuType);
    // A longer image passes too, since DownloadParameters sends only the block's size. Testing
    // size first also keeps a negative one out of the cast.
    return size > 0 && parameters.GetCount() >= static_cast<size_t>(size);
}
}  // namespace

bool CProgramTransfers::DownloadParameters(int area, const char* object, const ByteArray& parameters) {
    const int cpu = GetProjectCpuType();
    if (!ParameterImageComplete(parameters, cpu)) {
        link_.Output().ReportError(Text(object) + ": the parameter image is incomplete; compile the project first.\n" +
                                   Text(object) + U8("：参数映像不完整，请先编译工程。"));
        return false;
    }
    return Download(area, Text(object), parameters.GetData(), static_cast<size_t>(GetSystemBlockSize(cpu)));
}

bool CProgramTransfers::DownloadParameterArea1(const ByteArray& parameters) {
    return DownloadParameters(kParameterArea1, "参数1区", parameters);
}

bool CProgramTransfers::DownloadParameterArea2(const ByteArray& parameters) {
    return DownloadParameters(kParameterArea2, "参数2区", parameters);
}

bool CProgramTransfers::DownloadSource() {
    const ByteVector& image = GetSourceImage();
    return Download(kAreaSource, Text("SRC/梯形图程序"), image.data(), image.size());
}

bool CProgramTransfers::DownloadKernel(const uint8_t* kernel, size_t length) {
    const int cpu = GetProjectCpuType();
    // The kernel lies behind the parameter block and 256 image entries. With a block of 1024 bytes
    // and entries of 4, for example, it would start at 1024 + 256 * 4 = 2048.
    const size_t base = static_cast<size_t>(GetParamBlockSize(cpu)) + 256u * static_cast<size_t>(GetImageEntrySize(cpu));
    // The limit applies to the end address, not to the length alone. A null kernel passes only
    // with length 0, which yields no requests.
    if (base + length > kAddressSpace || (length > 0 && !kernel)) {
        link_.Output().ReportError(ImageTooLargeText("os"));
        return false;
    }
    TransferPlan plan;
    plan.title = "os Transfering dialog";
    plan.running = "%s下载中... ,已经下载了 %d%% ";
    plan.failure = "%s升级中... ,传输到 %d%% 通讯错误,检查通讯电路！";
    plan.object = Text("os");
    plan.minTimeout = kKernelMinTimeout;
    // With a Cancel button, a press would end the loop with only part of the kernel written.
    plan.canCancel = false;
    plan.requests = InterleavedRequests(link_.GetAddress(), base, kernel, length);
    return RunTransfer(plan);
}

// The open project's memory image as the link reaches it.

const uint8_t* CProgramTransfers::GetUsageMap(int* size) {
    const CControlMemory* memory = host_.GetControlMemory();
    *size = memory ? memory->GetSize() : 0;
    return memory ? memory->GetUsageMap() : nullptr;
}

std::vector<MonitorRange> CProgramTransfers::GetAreas() {
    const CControlMemory* memory = host_.GetControlMemory();
    return memory ? memory->GetAreas() : std::vector<MonitorRange>{};
}

// Takes in the bytes of a read reply by area: 0 means accepted, 1 refused. An area that none of
// the branches handles returns 0 and stores nothing.
int CProgramTransfers::StoreMemoryData(int area, int address, const uint8_t* data, int count) {
    if (area == kAreaData) {
        CControlMemory* memory = host_.GetControlMemory();
        if (!memory) return 1;
        // Held during the write so that other holders of this lock never see half a reply. It
        // belongs to the memory object, hence the null test first.
        std::lock_guard<std::mutex> lock(memory->LiveLock());
        return memory->WriteReceived(address, data, count) ? 0 : 1;
    }
    if (area == kAreaSource) {
        // Appended only in address order, so a reply out of turn cannot shift the image.
        ByteVector& image = GetSourceImage();
        // With 200 bytes held, only a reply for address 200 is taken; a repeated one for 100 or an
        // early one for 300 is refused.
        if (address < 0 || static_cast<size_t>(address) != image.size() || image.size() + count > kMaxSourceImage)
            return 1;
        image.insert(image.end(), data, data + count);
        return 0;
    }
    if (area == kParameterArea2) {
        size_t size = 0;
        uint8_t* buffer = host_.GetParameterBuffer(&size);
        // The sign is tested before the cast, which would make a negative address huge. In a
        // buffer of 1024 bytes, address 1000 takes 24 bytes but not 25.
        if (!buffer || address < 0 || static_cast<size_t>(address) + count > size) return 1;
        std::memcpy(buffer + address, data, static_cast<size_t>(count));
        return 0;
    }
    return 0;
}

int CProgramTransfers::StoreMemoryByte(int address, const uint8_t* data) {
    CControlMemory* memory = host_.GetControlMemory();
    if (!memory) return 1;
    std::lock_guard<std::mutex> lock(memory->LiveLock());
    return memory->WriteReceived(address, data, 1) ? 0 : 1;
}

// Replaces the whole source image with the header, so data must hold 16 readable bytes.
// StoreMemoryData then accepts source bytes only from address 16 on, until the image is cleared
// again.
int CProgramTransfers::StoreSourceHeader(const uint8_t* data) {
    ByteVector& image = GetSourceImage();
    image.assign(data, data + kSourceHeaderSize);
    return 0;
}
