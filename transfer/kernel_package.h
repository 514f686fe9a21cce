// The kernel package "ukernel.upp" in the program folder's "kernel" folder: compressed controller
// kernels for several models and kernel kinds. The download command asks it for a kernel newer
// than the connected controller's before it downloads a program.
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

#include <cstdint>

// Filled by the caller from the controller's device information (each -1 without it); the reader
// overwrites kernelVersion and size with the chosen kernel's on success only.
struct KernelQuery {
    int32_t modelId = -1;
    int32_t kernelVersion = -1;
    int32_t kernelKind = -1;
    int32_t size = 0;
};

// First 12 bytes of the package: reserved, entry count, reserved.
struct KernelPackageHead {
    int32_t reserved0 = 0;
    int32_t entryCount = 0;
    int32_t reserved1 = 0;
};

// One 24-byte directory entry; dataOffset counts from the start of the file.
struct KernelPackageEntry {
    int32_t modelId = 0;
    int32_t kernelVersion = 0;
    int32_t kernelKind = 0;
    int32_t unpackedSize = 0;
    int32_t packedSize = 0;
    int32_t dataOffset = 0;
};

constexpr size_t kKernelPackageHeadSize = 12;
constexpr size_t kKernelPackageEntrySize = 24;
// Bytes 1, 2 and 3 of the 24-byte device-information block are model, kernel version and kind.
constexpr size_t kDeviceInfoSize = 24;

// The query for a controller whose device-information block is info (null: no information).
KernelQuery MakeKernelQuery(const uint8_t* info);

// Path of the package: <program folder>/kernel/ukernel.upp.
wxString GetKernelPackagePath();

// Looks in the package for a kernel newer than the query's; true with *image holding exactly the
// kernel's unpacked bytes and the query's version and size updated. False (no message, query and
// image untouched) when the package is missing or damaged, or the controller is up to date.
bool ReadKernelPackage(KernelQuery* query, ByteVector* image);
// The same on a package at an explicit path.
bool ReadKernelPackageFile(const wxString& path, KernelQuery* query, ByteVector* image);
// The same on the package's bytes in memory.
bool ReadKernelPackageBytes(const ByteVector& package, KernelQuery* query, ByteVector* image);
