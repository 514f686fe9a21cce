// Image packs: up to eight named memory images ("parts") of a controller (PLC kind) or of the
// RTU, written as image-pack files. A single pack is built from images in memory, a combined pack
// from single packs (plus optional images), a merged pack from a combined one marked as holding
// foreign data. The file's head and stream are in image_pack_file.h.
#pragma once

#include "base/byte_stream.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Pack type codes; a part's type code is its part-name code OR its pack's kind code.
enum : uint8_t {
    kPackTypeRom = 0x00,
    kPackTypeS19Exe = 0x08,
    kPackTypeExe = 0x10,
    kPackTypeIap = 0x18,
    kPackTypeApp = 0x20,
    kPackTypePlc = 0x28,
    kPackTypeRtu = 0x30,
    kPackTypeUnknown = 0xFF,
};

constexpr size_t kMaxPackParts = 8;
constexpr size_t kMaxPackSources = 8;
constexpr size_t kPackNameLimit = 127;     // pack, part and source names, in GBK bytes
constexpr size_t kPackShortNameLimit = 31; // type names and the caller's part names
constexpr size_t kSinglePayloadDataOffset = 132;
constexpr size_t kCombinedPayloadDataOffset = 144;

// Type name to code (exact match; kPackTypeUnknown when absent) and back ("image_Unkonw").
uint8_t PackTypeCode(const wxString& name);
wxString PackTypeName(uint8_t code);
// "prg" 0, "src" 1, "param" 2, anything else 8.
uint8_t PartNameCode(const wxString& name);

// An image in the caller's memory; the module copies what it keeps.
struct PackImage {
    wxString name;
    const uint8_t* data = nullptr;
    size_t length = 0;
};

// Filled by the caller; MakeImagePackPath stores the output file path.
struct InDataPack {
    wxString typedesc;             // "image_Plc" or "image_Rtu"
    std::vector<PackImage> parts;  // at most 8; names "prg", "src", "param"
    wxString sourcePath;           // the file whose base name names the pack
    wxString outputFolder;         // may be empty: then the source path's folder
    wxString outputPath;           // written by MakeImagePackPath
};

// Images in memory to put into a pack.
struct PackDescription {
    wxString typeName;
    wxString packName;  // the source file's base name
    std::vector<PackImage> parts;
};

// The inputs and output of a combined pack, as MakeImagePack checked them.
struct ImagePackJob {
    wxString typeName;
    wxString outputFileName;
    std::vector<wxString> partNames;   // "s19" and "hex" lists only
    std::vector<wxString> inputPaths;  // at most 8
};

// One part of a pack.
struct PackPart {
    uint8_t type = 0;
    int32_t loadAddress = 0;
    wxString name;
    ByteVector data;
};

// The header text's values.
struct ImagePackHeader {
    wxString product;
    wxString type;
    wxString name;
    wxString dt;
    std::vector<wxString> datas;  // part names
    std::vector<wxString> srcs;   // source names
};

// Payload codecs. A decoder fails (output untouched) on any count, offset or length that does
// not fit the payload; decoded parts carry no names.
ByteVector EncodeSinglePayload(const std::vector<PackPart>& parts);
bool DecodeSinglePayload(const ByteVector& payload, std::vector<PackPart>* parts);
ByteVector EncodeCombinedPayload(const std::vector<PackPart>& parts, uint8_t generation);
bool DecodeCombinedPayload(const ByteVector& payload, std::vector<PackPart>* parts, uint8_t* generation);

// Header text: compact JSON, keys in the file's order, strings escaped.
wxString BuildImagePackHeader(const ImagePackHeader& header);
// False when the text is not a JSON object or a name list holds a non-string. "srcs" and
// "product" are taken only withSources.
bool ParseImagePackHeader(const wxString& text, bool withSources, ImagePackHeader* header);

// Receives the failure texts of MakeImagePackPath and MakeImagePack; none is installed by default.
using ImagePackMessageHandler = std::function<void(const wxString&)>;
void SetImagePackMessageHandler(ImagePackMessageHandler handler);

// Chooses the folder and name of a single pack ("Plc_<base>.image" / "Rtu_<base>.image"), stores
// it in in->outputPath and fills *desc. False on a wrong kind, no folder or no extension.
bool MakeImagePackPath(InDataPack* in, PackDescription* desc);

// Checks the arguments of a combined pack (any may be empty) and fills *job; the output file
// path, or an empty string on failure (job untouched).
wxString MakeImagePack(const wxString& outputSpec, const wxString& inputList, const wxString& outputFolder,
                       const wxString& inputFolder, ImagePackJob* job);

// A file offered as one of the single packs of a combined pack.
enum class SinglePackCheck {
    Ok,
    Unreadable,      // it cannot be opened or read
    NotASinglePack,  // it is read but is not a single pack whose header names this file
};
// Checks a file as WriteImagePackFromPacks takes it in; *partCount (may be null) gets its number
// of parts when it is Ok.
SinglePackCheck CheckSingleImagePack(const wxString& path, size_t* partCount);

// Builds and writes packs. Its generation byte (bit 7: the pack holds foreign data) outlives a
// call: only WriteImagePackFromPacks resets it, the loaders and MergeImagePack change it.
class CImagePackWriter {
public:
    // Writes a single pack of the description's images; false on any failure (nothing written).
    bool WriteImagePack(const wxString& outputPath, const PackDescription& desc);
    // Writes a combined pack of the job's input packs and, when given, the extra images.
    bool WriteImagePackFromPacks(const wxString& outputPath, const ImagePackJob& job, const PackDescription* extra);
    // Loads a combined pack and writes it with the extra images, marked as foreign; true without
    // writing when the pack was already marked.
    bool MergeImagePack(const wxString& outputPath, const wxString& packPath, const PackDescription* extra);

    uint8_t GetGeneration() const { return generation_; }

private:
    void Clear();
    bool AddPart(uint8_t type, int32_t loadAddress, const wxString& name, const uint8_t* data, size_t length);
    bool AddImages(const PackDescription& desc);
    bool AddSourceName(const wxString& name);
    bool SetPackName(const wxString& outputPath);
    bool LoadSinglePack(const wxString& path);
    bool LoadCombinedPack(const wxString& path, uint8_t* storedGeneration);
    bool WritePack(const wxString& outputPath, bool combined);

    uint8_t type_ = 0;
    wxString name_;
    std::vector<PackPart> parts_;
    std::vector<wxString> sources_;
    uint8_t generation_ = 0;
};

// The program's one writer; the calls are serialised.
bool WriteImagePack(const wxString& outputPath, const PackDescription& desc);
bool WriteImagePackFromPacks(const wxString& outputPath, const ImagePackJob& job, const PackDescription* extra);
bool MergeImagePack(const wxString& outputPath, const wxString& packPath, const PackDescription* extra);
