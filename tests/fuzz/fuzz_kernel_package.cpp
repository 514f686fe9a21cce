// The kernel package (kernel/ukernel.upp) as the download command asks it for a newer kernel;
// the first four bytes are the controller's model, kernel version, kind and a spare byte.
#include "fuzz_support.h"
#include "transfer/kernel_package.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rsfuzz::Setup();
    if (size < 4) return 0;
    uint8_t info[kDeviceInfoSize] = {};
    info[1] = data[0];
    info[2] = data[1];
    info[3] = data[2];
    KernelQuery query = MakeKernelQuery(info);
    ByteVector image;
    ReadKernelPackageBytes(ByteVector(data + 4, data + size), &query, &image);
    return 0;
}
