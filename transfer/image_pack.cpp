// Building and loading image packs: type tables, the single and combined payload layouts, the
// JSON header text, the argument checks of the writers and the pack under construction.
#include "transfer/image_pack.h"

#include "base/app_folders.h"
#include "base/atomic_file.h"
#include "base/byte_order.h"
#include "base/text.h"
#include "link/image_pack_file.h"

#include <nlohmann/json.hpp>
#include <wx/datetime.h>

#include <cstring>
#include <limits>
#include <mutex>
#include <string>

namespace {

using json = nlohmann::json;

struct PackTypeEntry {
    uint8_t code;
    const char* name;
};

// PackTypeCode and PackTypeName both search this table, so one row serves both directions and a
// new type needs a row here to be written or recognised by name.
const PackTypeEntry kPackTypes[] = {
    {kPackTypeRom, "image_Rom"}, {kPackTypeS19Exe, "imageS19_Exe"}, {kPackTypeExe, "image_Exe"},
    {kPackTypeIap, "image_Iap"}, {kPackTypeApp, "image_App"},       {kPackTypePlc, "image_Plc"},
    {kPackTypeRtu, "image_Rtu"},
};

constexpr size_t kSingleDirectoryOffset = 4;
constexpr size_t kCombinedFlagsOffset = 4;
// The combined layout leaves 8 flag bytes at 4 to 11, then 8 directory entries of 16 bytes at 12
// to 139, right up to the signature at 140. A larger part limit would overwrite the signature, so
// these offsets and kMaxPackParts must change together.
constexpr size_t kCombinedDirectoryOffset = 12;
constexpr size_t kCombinedSignatureOffset = 140;
constexpr size_t kDirectoryEntrySize = 16;
// The top bit of the generation byte. MergeImagePack sets it, WritePack picks the product name by
// it, and LoadCombinedPack accepts a different file name when it is set.
constexpr uint8_t kForeignData = 0x80;
const uint8_t kCombinedSignature[4] = {0xAA, 0x55, 0x55, 0xAA};
const wxUniChar kSep = '/';

std::mutex g_messageLock;
ImagePackMessageHandler g_messageHandler;

void Report(const char* text) {
    ImagePackMessageHandler handler;
    {
        // The handler is copied under the lock and called after it is released, so a handler may
        // itself call SetImagePackMessageHandler without a deadlock.
        std::lock_guard<std::mutex> lock(g_messageLock);
        handler = g_messageHandler;
    }
    if (handler)
        handler(wxString::FromUTF8(text));
}

// Paths use '/'. A path's folder keeps its trailing separator.
bool HasFolder(const wxString& path) { return path.find(kSep) != wxString::npos; }

// The path "a/b.s19" gives "a/", and a bare "b.s19" gives an empty text, which callers take as no
// folder.
wxString FolderOf(const wxString& path) {
    size_t sep = path.rfind(kSep);
    return sep == wxString::npos ? wxString() : path.substr(0, sep + 1);
}

wxString FileNameOf(const wxString& path) {
    size_t sep = path.rfind(kSep);
    return sep == wxString::npos ? path : path.substr(sep + 1);
}

// Position of the extension's dot in text; npos when there is none. A dot that is the first
// character does not start an extension.
size_t ExtensionDot(const wxString& text) {
    size_t dot = text.rfind('.');
    return dot == 0 ? wxString::npos : dot;
}

// Extensions are compared with ASCII letters folded to lower case.
wxString LowerAscii(const wxString& text) {
    wxString out;
    for (wxUniChar c : text)
        out += (c >= 'A' && c <= 'Z') ? wxUniChar(c.GetValue() + ('a' - 'A')) : c;
    return out;
}

// An empty folder stays empty instead of becoming "/", so callers can still tell a missing folder
// from the root.
wxString WithSeparator(const wxString& folder) {
    return (folder.empty() || folder.Last() == kSep) ? folder : folder + kSep;
}

// Splits at sep: an empty piece between two separators counts, a trailing separator adds none.
std::vector<wxString> Split(const wxString& text, wxUniChar sep) {
    std::vector<wxString> pieces;
    size_t start = 0;
    // For a comma, "a,,b" gives three pieces with an empty one in the middle, "a," gives just "a",
    // and an empty text gives no pieces at all.
    while (start < text.length()) {
        size_t end = text.find(sep, start);
        if (end == wxString::npos) {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

wxString Trimmed(const wxString& text) {
    wxString out = text;
    out.Trim(true).Trim(false);
    return out;
}

// The limit counts GBK bytes, not characters, so two Chinese characters use up four. A name that
// fails the strict conversion does not fit, however short it is.
bool FitsName(const wxString& name, size_t limit) {
    std::string bytes;
    return ToGbkStrict(name, &bytes) && bytes.size() <= limit;
}

// The text cut to limit GBK bytes on a character boundary.
wxString CutName(const wxString& name, size_t limit) {
    return FromGbk(ToGbkCut(name, limit));
}

// Returns the text with its quotes and escapes. With the replace handler, invalid UTF-8 becomes a
// replacement character where the default would throw an exception.
std::string JsonString(const wxString& text) {
    return json(std::string(text.utf8_str())).dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string JsonArray(const std::vector<wxString>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        out += JsonString(items[i]);
    }
    return out + "]";
}

wxString JsonText(const json& object, const char* key) {
    auto it = object.find(key);
    // A missing member and one of another type both read as empty, so neither makes the header
    // malformed.
    if (it == object.end() || !it->is_string())
        return wxString();
    return wxString::FromUTF8(it->get_ref<const std::string&>());
}

// A list of names; a member that is not a string makes the header malformed.
bool JsonNames(const json& object, const char* key, std::vector<wxString>* out) {
    out->clear();
    auto it = object.find(key);
    // An absent list counts as an empty one; the callers then compare its length with the number
    // of parts.
    if (it == object.end() || !it->is_array())
        return true;
    for (const json& item : *it) {
        if (!item.is_string())
            return false;
        out->push_back(wxString::FromUTF8(item.get_ref<const std::string&>()));
    }
    return true;
}

// Writes one 16-byte directory entry: two leading bytes, then address, offset and length as
// little-endian words at 4, 8 and 12. Single packs put the type in the first byte, combined packs
// put the active flag there and the type in the second. Bytes 2 and 3 keep the zeros of the fresh
// payload.
void PutEntry(uint8_t* p, uint8_t first, uint8_t second, const PackPart& part, uint32_t offset) {
    p[0] = first;
    p[1] = second;
    PutU32LE(p + 4, static_cast<uint32_t>(part.loadAddress));
    PutU32LE(p + 8, offset);
    PutU32LE(p + 12, static_cast<uint32_t>(part.data.size()));
}

// One directory entry's part, when its data lies inside the payload.
bool TakeEntryPart(const ByteVector& payload, size_t entry, uint8_t type, size_t dataBase, PackPart* part) {
    const uint8_t* p = payload.data() + entry;
    // Held in 64 bits, so that the base plus two 32-bit values from the file cannot wrap and slip
    // past the size test below.
    const uint64_t offset = GetU32LE(p + 8);
    const uint64_t length = GetU32LE(p + 12);
    // The length limit is the one AddPart applies, so a part read here is not refused there for
    // its length. The caller must make sure that the entry itself lies inside the payload.
    if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        dataBase + offset + length > payload.size())
        return false;
    part->type = type;
    part->loadAddress = static_cast<int32_t>(GetU32LE(p + 4));
    const uint8_t* data = payload.data() + dataBase + offset;
    part->data.assign(data, data + length);
    return true;
}

}  // namespace

uint8_t PackTypeCode(const wxString& name) {
    for (const PackTypeEntry& entry : kPackTypes)
        if (name == entry.name)
            return entry.code;
    return kPackTypeUnknown;
}

wxString PackTypeName(uint8_t code) {
    for (const PackTypeEntry& entry : kPackTypes)
        if (entry.code == code)
            return entry.name;
    // This text is not in kPackTypes, so PackTypeCode reads it back as kPackTypeUnknown and
    // LoadCombinedPack turns such a pack away.
    return "image_Unkonw";
}

// AddImages joins this code with the bits of the PLC or RTU type, so one type byte tells both what
// the part holds and which kind of image it belongs to.
uint8_t PartNameCode(const wxString& name) {
    if (name == "prg")
        return 0;
    if (name == "src")
        return 1;
    if (name == "param")
        return 2;
    return 8;
}

// Lays out the count, the directory and then the parts without gaps. Offsets count from the start
// of the data area: parts of 100 and 50 bytes get offsets 0 and 100. DecodeSinglePayload adds the
// start of the data area back, so the two must change together.
ByteVector EncodeSinglePayload(const std::vector<PackPart>& parts) {
    size_t total = kSinglePayloadDataOffset;
    for (const PackPart& part : parts)
        total += part.data.size();
    // Filled with zeros, so unused directory entries and the bytes between the fields have a fixed
    // content.
    ByteVector payload(total, 0);
    payload[0] = static_cast<uint8_t>(parts.size());
    size_t offset = 0;
    for (size_t i = 0; i < parts.size() && i < kMaxPackParts; ++i) {
        const PackPart& part = parts[i];
        PutEntry(&payload[kSingleDirectoryOffset + kDirectoryEntrySize * i], part.type, 0, part,
                 static_cast<uint32_t>(offset));
        std::copy(part.data.begin(), part.data.end(), payload.begin() + kSinglePayloadDataOffset + offset);
        offset += part.data.size();
    }
    return payload;
}

bool DecodeSinglePayload(const ByteVector& payload, std::vector<PackPart>* parts) {
    // The size is tested first because an empty payload has no count byte to read.
    if (payload.size() < kSinglePayloadDataOffset || payload[0] > kMaxPackParts)
        return false;
    std::vector<PackPart> out(payload[0]);
    for (size_t i = 0; i < out.size(); ++i) {
        size_t entry = kSingleDirectoryOffset + kDirectoryEntrySize * i;
        if (!TakeEntryPart(payload, entry, payload[entry], kSinglePayloadDataOffset, &out[i]))
            return false;
    }
    // Swapped only after every entry has passed, so a failed decode leaves the caller's parts as
    // they were.
    parts->swap(out);
    return true;
}

// Unlike the single layout, offsets count from the start of the payload, and each part is followed
// by an 8-byte trailer. Parts of 100 and 50 bytes therefore start at kCombinedPayloadDataOffset
// and 108 bytes after it.
ByteVector EncodeCombinedPayload(const std::vector<PackPart>& parts, uint8_t generation) {
    size_t total = kCombinedPayloadDataOffset;
    for (const PackPart& part : parts)
        total += part.data.size() + 8;
    ByteVector payload(total, 0);
    const uint8_t count = static_cast<uint8_t>(parts.size());
    payload[0] = count;
    // The count's complement: 2 parts give 0xFD.
    payload[1] = static_cast<uint8_t>(~count);
    payload[2] = generation;
    std::memcpy(&payload[kCombinedSignatureOffset], kCombinedSignature, sizeof kCombinedSignature);
    size_t offset = kCombinedPayloadDataOffset;
    for (size_t i = 0; i < parts.size() && i < kMaxPackParts; ++i) {
        const PackPart& part = parts[i];
        payload[kCombinedFlagsOffset + i] = 0xFF;
        // The firmware does not start "image_App" parts by itself.
        const uint8_t active = (part.type & 0xF8) == kPackTypeApp ? 0 : 1;
        PutEntry(&payload[kCombinedDirectoryOffset + kDirectoryEntrySize * i], active, part.type, part,
                 static_cast<uint32_t>(offset));
        std::copy(part.data.begin(), part.data.end(), payload.begin() + offset);
        // The trailer holds the complements of the part's offset and length, in that order; a
        // length of 100 is stored as 0xFFFFFF9B. The total above must reserve these 8 bytes for
        // each part, or the writes would run past the payload.
        PutU32LE(&payload[offset + part.data.size()], ~static_cast<uint32_t>(offset));
        PutU32LE(&payload[offset + part.data.size() + 4], ~static_cast<uint32_t>(part.data.size()));
        offset += part.data.size() + 8;
    }
    return payload;
}

bool DecodeCombinedPayload(const ByteVector& payload, std::vector<PackPart>* parts, uint8_t* generation) {
    if (payload.size() < kCombinedPayloadDataOffset || payload[0] > kMaxPackParts)
        return false;
    std::vector<PackPart> out(payload[0]);
    for (size_t i = 0; i < out.size(); ++i) {
        size_t entry = kCombinedDirectoryOffset + kDirectoryEntrySize * i;
        // The type is the second byte of a combined entry, as the first is the active flag. The
        // base is 0 because the stored offsets already include the header area.
        if (!TakeEntryPart(payload, entry, payload[entry + 1], 0, &out[i]))
            return false;
    }
    parts->swap(out);
    if (generation)
        *generation = payload[2];
    return true;
}

wxString BuildImagePackHeader(const ImagePackHeader& header) {
    // Joining the pieces by hand fixes the order of the members; a default json object would sort
    // its keys. Each text goes through JsonString, so a quote or backslash in a name cannot break
    // the header.
    std::string text = "{\"product\":" + JsonString(header.product) + ",\"type\":" + JsonString(header.type) +
                       ",\"name\":" + JsonString(header.name) + ",\"dt\":" + JsonString(header.dt) +
                       ",\"DataCnt\":" + std::to_string(header.datas.size()) + ",\"Datas\":" + JsonArray(header.datas);
    // Older readers expect the number 2 here whatever the count; the count comes from "srcs".
    if (!header.srcs.empty())
        text += ",\"srccnt\":2,\"srcs\":" + JsonArray(header.srcs);
    text += "}";
    return wxString::FromUTF8(text.data(), text.size());
}

bool ParseImagePackHeader(const wxString& text, bool withSources, ImagePackHeader* header) {
    // The last two arguments turn exceptions off, so bad text comes back as a discarded value, and
    // let the parser skip comments.
    const json object = json::parse(std::string(text.utf8_str()), nullptr, false, true);
    if (object.is_discarded() || !object.is_object())
        return false;
    // Filled in a local header and copied out at the end, so a malformed list leaves the caller's
    // header unchanged. Without sources, product and srcs stay empty.
    ImagePackHeader h;
    h.type = JsonText(object, "type");
    h.name = JsonText(object, "name");
    h.dt = JsonText(object, "dt");
    if (!JsonNames(object, "Datas", &h.datas))
        return false;
    if (withSources) {
        h.product = JsonText(object, "product");
        if (!JsonNames(object, "srcs", &h.srcs))
            return false;
    }
    *header = h;
    return true;
}

void SetImagePackMessageHandler(ImagePackMessageHandler handler) {
    std::lock_guard<std::mutex> lock(g_messageLock);
    g_messageHandler = std::move(handler);
}

// Checks a project's images and derives the pack's path and description. For type "image_Plc",
// source "a/b/main.prj" and no output folder, the path is "a/b/Plc_main.image" and the pack name
// "main". Both arguments are changed only after all checks have passed.
bool MakeImagePackPath(InDataPack* in, PackDescription* desc) {
    wxString prefix;
    if (in->typedesc == "image_Plc") {
        prefix = "Plc_";
    } else if (in->typedesc == "image_Rtu") {
        prefix = "Rtu_";
    } else {
        Report("inDataPack.typedesc is wrong!\r\n");
        return false;
    }
    wxString folder = !in->outputFolder.empty() ? WithSeparator(in->outputFolder) : FolderOf(in->sourcePath);
    if (folder.empty()) {
        Report("inDataPack out path is wrong!\r\n");
        return false;
    }
    // The source path needs a folder even when an output folder is given.
    if (!HasFolder(in->sourcePath) || in->parts.size() > kMaxPackParts)
        return false;
    const wxString fileName = FileNameOf(in->sourcePath);
    const size_t dot = ExtensionDot(fileName);
    if (dot == wxString::npos)
        return false;
    // A null data pointer is accepted only with a length of 0.
    for (const PackImage& part : in->parts)
        if (!FitsName(part.name, kPackShortNameLimit) || (!part.data && part.length))
            return false;
    const wxString baseName = fileName.substr(0, dot);
    in->outputPath = folder + prefix + baseName + ".image";
    PackDescription out;
    out.typeName = in->typedesc;
    out.packName = baseName;
    // This copies the data pointers and not the bytes, so the caller's buffers must stay alive
    // until the pack has been written.
    out.parts = in->parts;
    *desc = out;
    return true;
}

// Turns command-line texts into a job and returns the output path, or an empty text on failure
// with the job untouched. With input folder "in" and the list "prg,a.s19;src,b.s19", the inputs
// become "in/a.s19" and "in/b.s19", the type "imageS19_Exe" and the output "in/a.image".
wxString MakeImagePack(const wxString& outputSpec, const wxString& inputList, const wxString& outputFolder,
                       const wxString& inputFolder, ImagePackJob* job) {
    const wxString inFolder = WithSeparator(inputFolder);
    if (inputList.empty()) {
        Report("infiles.IsEmpty!\r\n");
        return wxString();
    }
    // This finds the last dot of the whole list, so the last item's extension sets the type for
    // all. The loop below compares the other items with it and can leave out the last one.
    const size_t listDot = ExtensionDot(inputList);
    if (listDot == wxString::npos) {
        Report("infiles src file has not ext filename!\r\n");
        return wxString();
    }
    const wxString ext = LowerAscii(inputList.substr(listDot + 1));
    if (ext != "image" && ext != "s19" && ext != "hex") {
        Report("unknow file type, not *.image, *.s19, *.hex!\r\n");
        return wxString();
    }
    std::vector<wxString> items = Split(inputList, ';');
    for (wxString& item : items)
        item = Trimmed(item);
    if (items.empty() || items.size() > kMaxPackParts)
        return wxString();
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        const size_t dot = ExtensionDot(items[i]);
        if (dot == wxString::npos) {
            Report(wxString::Format("infiles %d, has not ext filename!", static_cast<int>(i)).utf8_str());
            return wxString();
        }
        if (LowerAscii(items[i].substr(dot + 1)) != ext) {
            Report("has mulity infile type, pls one of *.image, *.s19, *.hex!\r\n");
            return wxString();
        }
    }

    ImagePackJob out;
    for (const wxString& item : items) {
        wxString path = item;
        // Packs are listed as plain paths because their parts already have names; S19 and HEX
        // items need the form name,path with exactly one comma.
        if (ext != "image") {
            std::vector<wxString> pieces = Split(item, ',');
            if (pieces.size() != 2) {
                Report("many or lost part of ( code,xxx1.s19 ) !\r\n");
                return wxString();
            }
            if (!FitsName(pieces[0], kPackShortNameLimit))
                return wxString();
            out.partNames.push_back(pieces[0]);
            path = pieces[1];
        }
        if (!HasFolder(path)) {
            // A bare file name is usable only with an input folder; a path that has a folder is
            // taken as it stands.
            if (inFolder.empty()) {
                Report("infile lack file dirction!\r\n");
                return wxString();
            }
            path = inFolder + path;
        }
        out.inputPaths.push_back(path);
    }

    // An output folder that was passed in wins over the folder of the first input.
    wxString outFolder = outputFolder;
    if (outFolder.empty())
        outFolder = FolderOf(out.inputPaths[0]);
    if (outFolder.empty())
        outFolder = inFolder;
    outFolder = WithSeparator(outFolder);

    // The default output is the first input renamed: packs of packs become ROM files.
    const wxString firstName = FileNameOf(out.inputPaths[0]);
    const size_t firstDot = ExtensionDot(firstName);
    const wxString firstBase = firstDot == wxString::npos ? firstName : firstName.substr(0, firstDot);
    const wxString derivedName = firstBase + (ext == "image" ? ".rom" : ".image");

    wxString outputPath;
    if (!outputSpec.empty()) {
        // The form is type,file with the file optional: "image_Exe" alone sets the type and leaves
        // the path to the default name below.
        std::vector<wxString> pieces = Split(outputSpec, ',');
        if (pieces.size() > 2) {
            Report("-o param error, image_Exe,xxxx.image!\r\n");
            return wxString();
        }
        out.typeName = pieces.empty() ? wxString() : pieces[0];
        if (PackTypeCode(out.typeName) == kPackTypeUnknown) {
            Report("-o param error, Unknow Type!\r\n");
            return wxString();
        }
        if (pieces.size() == 2 && !pieces[1].empty()) {
            const wxString& file = pieces[1];
            // Only a ROM output is held to certain extensions; for other types the file name is
            // used as given.
            if (out.typeName == "image_Rom") {
                const size_t dot = ExtensionDot(FileNameOf(file));
                const wxString fileExt = dot == wxString::npos ? wxString() : LowerAscii(FileNameOf(file).substr(dot + 1));
                if (fileExt != "image" && fileExt != "rom") {
                    Report("-o param error, xxx.image,xxx.rom is accepted!\r\n");
                    return wxString();
                }
            }
            // A file with its own folder ignores the output folder.
            outputPath = HasFolder(file) ? file : outFolder + file;
        }
    } else {
        // Without a given type, the inputs' extension decides: packs make a ROM, S19 files an S19
        // executable and HEX files a plain executable.
        out.typeName = ext == "image" ? "image_Rom" : (ext == "s19" ? "imageS19_Exe" : "image_Exe");
    }
    if (outputPath.empty())
        outputPath = outFolder + derivedName;
    out.outputFileName = FileNameOf(outputPath);
    // The limit applies to the file name and not the path, because the name alone is stored in the
    // header; SetPackName repeats the test when the pack is written.
    if (out.outputFileName.empty() || !FitsName(out.outputFileName, kPackNameLimit))
        return wxString();
    *job = out;
    return outputPath;
}

// Leaves generation_ alone, so a method that depends on the generation has to set it itself.
void CImagePackWriter::Clear() {
    type_ = 0;
    name_.clear();
    parts_.clear();
    sources_.clear();
}

bool CImagePackWriter::AddPart(uint8_t type, int32_t loadAddress, const wxString& name, const uint8_t* data,
                               size_t length) {
    // A part that is refused empties the whole pack, so a caller that ignores the result cannot go
    // on with an incomplete one. Null data is allowed for an empty part.
    if (parts_.size() >= kMaxPackParts || !FitsName(name, kPackNameLimit) || (!data && length) ||
        length > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        Clear();
        return false;
    }
    PackPart part;
    part.type = type;
    part.loadAddress = loadAddress;
    part.name = name;
    if (length)
        part.data.assign(data, data + length);
    parts_.push_back(std::move(part));
    return true;
}

// Adds the project's images with load address 0. Pack "main" with a PLC image "prg" gives a part
// named "main(plc.prg)". An unknown type name is refused before the pack is touched.
bool CImagePackWriter::AddImages(const PackDescription& desc) {
    uint8_t kind;
    const char* tag;
    if (desc.typeName == "image_Plc") {
        kind = kPackTypePlc;
        tag = "plc";
    } else if (desc.typeName == "image_Rtu") {
        kind = kPackTypeRtu;
        tag = "rtu";
    } else {
        return false;
    }
    for (const PackImage& image : desc.parts) {
        // Cut to the limit here, since AddPart would otherwise refuse a long project name and drop
        // the pack.
        const wxString name = CutName(wxString::Format("%s(%s.%s)", desc.packName, tag, image.name), kPackNameLimit);
        if (!AddPart(PartNameCode(image.name) | kind, 0, name, image.data, image.length))
            return false;
    }
    return true;
}

bool CImagePackWriter::AddSourceName(const wxString& name) {
    // A refused name leaves the pack as it is, unlike a refused part; the callers do the clearing.
    if (sources_.size() >= kMaxPackSources || !FitsName(name, kPackNameLimit))
        return false;
    sources_.push_back(name);
    return true;
}

bool CImagePackWriter::SetPackName(const wxString& outputPath) {
    // The name is stored even when the test fails, so the result must be checked before WritePack
    // puts name_ into the header.
    name_ = FileNameOf(outputPath);
    return !name_.empty() && FitsName(name_, kPackNameLimit);
}

// Puts the collected parts into a file: payload and header text are built in memory, joined by
// BuildImagePackFile and written in one step at the end. A failure before that step leaves an
// existing output file alone.
bool CImagePackWriter::WritePack(const wxString& outputPath, bool combined) {
    ImagePackHeader header;
    header.product = (generation_ & kForeignData) ? "Other" : "Zorvak";
    header.type = PackTypeName(type_);
    header.name = name_;
    header.dt = wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S");
    // Names go out in the order of the parts, because the loaders match names to parts by index.
    for (const PackPart& part : parts_)
        header.datas.push_back(part.name);
    header.srcs = sources_;
    const ByteVector payload = combined ? EncodeCombinedPayload(parts_, generation_) : EncodeSinglePayload(parts_);
    ByteVector file;
    if (!BuildImagePackFile(payload, BuildImagePackHeader(header), &file))
        return false;
    const wxString folder = FolderOf(outputPath);
    // A path without a folder has nothing to create and goes straight to the write.
    if (!folder.empty() && !EnsureFolder(folder))
        return false;
    return WriteFileAtomic(outputPath, file);
}

bool CImagePackWriter::WriteImagePack(const wxString& outputPath, const PackDescription& desc) {
    Clear();
    type_ = PackTypeCode(desc.typeName);
    // The chain stops at the first failure, so the file is written only when all images and the
    // name were accepted. Clearing before and after keeps one pack's parts out of the next.
    const bool ok = AddImages(desc) && SetPackName(outputPath) && WritePack(outputPath, false);
    Clear();
    return ok;
}

namespace {

// A single pack as a combined pack takes it in: its header names the file and every part.
SinglePackCheck ReadSinglePack(const wxString& path, ImagePackHeader* header, std::vector<PackPart>* parts) {
    ImagePackContent content;
    const ImagePackReadResult read = ReadImagePackFile(path, &content);
    // Reported apart from the other failures, so the caller can tell a file that cannot be opened
    // from one that is not a single pack.
    if (read == ImagePackReadResult::CannotOpen)
        return SinglePackCheck::Unreadable;
    // The header must carry the file's own name, so a renamed pack is refused. It must also list
    // at least as many names as there are parts, because LoadSinglePack looks names up by part
    // index; extra names are ignored.
    if (read != ImagePackReadResult::Ok || !ParseImagePackHeader(content.headerText, false, header) ||
        header->name != FileNameOf(path) || !DecodeSinglePayload(content.payload, parts) ||
        parts->size() > header->datas.size())
        return SinglePackCheck::NotASinglePack;
    return SinglePackCheck::Ok;
}

}  // namespace

SinglePackCheck CheckSingleImagePack(const wxString& path, size_t* partCount) {
    ImagePackHeader header;
    std::vector<PackPart> parts;
    const SinglePackCheck check = ReadSinglePack(path, &header, &parts);
    // The count is written only on success, and the caller may pass null when it needs just the
    // verdict.
    if (check == SinglePackCheck::Ok && partCount)
        *partCount = parts.size();
    return check;
}

// Appends a pack's parts to those already collected, so the part limit covers all inputs together.
// The file is fully checked before the first part is added, and its name is recorded as a source
// only after the last one.
bool CImagePackWriter::LoadSinglePack(const wxString& path) {
    ImagePackHeader header;
    std::vector<PackPart> parts;
    const wxString fileName = FileNameOf(path);
    if (ReadSinglePack(path, &header, &parts) != SinglePackCheck::Ok)
        return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::vector<uint8_t>& data = parts[i].data;
        if (!AddPart(parts[i].type, parts[i].loadAddress, header.datas[i], data.data(), data.size()))
            return false;
    }
    return AddSourceName(fileName);
}

bool CImagePackWriter::LoadCombinedPack(const wxString& path, uint8_t* storedGeneration) {
    ImagePackContent content;
    ImagePackHeader header;
    std::vector<PackPart> parts;
    uint8_t stored = 0;
    if (ReadImagePackFile(path, &content) != ImagePackReadResult::Ok ||
        !DecodeCombinedPayload(content.payload, &parts, &stored) ||
        !ParseImagePackHeader(content.headerText, true, &header))
        return false;
    // A pack marked as foreign may carry another file's name.
    const uint8_t generation = static_cast<uint8_t>(stored + 1);
    if (header.name != FileNameOf(path) && !(generation & kForeignData))
        return false;
    const uint8_t type = PackTypeCode(header.type);
    // Names and parts must match exactly here, while a single pack may list more names than it has
    // parts.
    if (header.datas.size() != parts.size() || type == kPackTypeUnknown)
        return false;
    // Everything read from the file has been checked by now, so a bad file leaves the current
    // contents in place; a failure from here on empties the pack.
    Clear();
    type_ = type;
    for (const wxString& source : header.srcs)
        if (!AddSourceName(source)) {
            Clear();
            return false;
        }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::vector<uint8_t>& data = parts[i].data;
        // No clearing is needed here, as AddPart has already done it.
        if (!AddPart(parts[i].type, parts[i].loadAddress, header.datas[i], data.data(), data.size()))
            return false;
    }
    // The writer takes the next generation while the caller gets the one in the file: a stored 2
    // leaves 3 here and returns 2.
    generation_ = generation;
    *storedGeneration = stored;
    return true;
}

// Collects the parts of several single packs, and optionally a project's images, into one combined
// pack. The ok flag carries the first failure past the remaining steps to the common clearing at
// the end.
bool CImagePackWriter::WriteImagePackFromPacks(const wxString& outputPath, const ImagePackJob& job,
                                               const PackDescription* extra) {
    // The writer is reused, so the generation of an earlier merge must be reset; a new combined
    // pack starts at 0.
    generation_ = 0;
    Clear();
    type_ = PackTypeCode(job.typeName);
    bool ok = job.inputPaths.size() <= kMaxPackParts;
    for (size_t i = 0; ok && i < job.inputPaths.size(); ++i)
        ok = LoadSinglePack(job.inputPaths[i]);
    if (ok && extra)
        ok = AddImages(*extra) && AddSourceName(extra->packName);
    ok = ok && SetPackName(outputPath) && WritePack(outputPath, true);
    Clear();
    return ok;
}

// Loads a combined pack, adds the project's images if there are any, and writes the result as the
// next generation.
bool CImagePackWriter::MergeImagePack(const wxString& outputPath, const wxString& packPath,
                                      const PackDescription* extra) {
    uint8_t stored = 0;
    if (!LoadCombinedPack(packPath, &stored)) {
        Clear();
        return false;
    }
    // Set before WritePack, which reads the bit: a stored 2 became 3 on loading and is written as
    // 0x83.
    generation_ |= kForeignData;
    bool ok = true;
    // A pack that already holds foreign data is left as it is.
    if (!(stored & kForeignData)) {
        // With no extra images the pack is still rewritten, with the new generation and the
        // foreign mark.
        if (extra)
            ok = AddImages(*extra) && AddSourceName(extra->packName);
        ok = ok && SetPackName(outputPath) && WritePack(outputPath, true);
    }
    Clear();
    return ok;
}

namespace {

// The writer collects a pack in its members, so the three functions below hold this lock for the
// whole job, the file write included. Two packs built at once would otherwise mix their parts.
std::mutex g_writerLock;

// Created on first use and then shared by the whole program; the caller must hold g_writerLock
// while it uses the reference.
CImagePackWriter& ProgramWriter() {
    static CImagePackWriter writer;
    return writer;
}

}  // namespace

bool WriteImagePack(const wxString& outputPath, const PackDescription& desc) {
    std::lock_guard<std::mutex> lock(g_writerLock);
    return ProgramWriter().WriteImagePack(outputPath, desc);
}

bool WriteImagePackFromPacks(const wxString& outputPath, const ImagePackJob& job, const PackDescription* extra) {
    std::lock_guard<std::mutex> lock(g_writerLock);
    return ProgramWriter().WriteImagePackFromPacks(outputPath, job, extra);
}

bool MergeImagePack(const wxString& outputPath, const wxString& packPath, const PackDescription* extra) {
    std::lock_guard<std::mutex> lock(g_writerLock);
    return ProgramWriter().MergeImagePack(outputPath, packPath, extra);
}
