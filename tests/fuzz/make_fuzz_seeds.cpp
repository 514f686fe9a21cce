// Writes the seed corpora of the fuzz targets with the project's own writers: one folder per
// target under the folder given, a few small files each. Run by hand when a format changes:
//   build/bin/make_fuzz_seeds tests/fuzz/corpus
#include "base/atomic_file.h"
#include "base/app_folders.h"
#include "base/byte_order.h"
#include "cfgtool/channels/clf_cmd.h"
#include "cfgtool/channels/ethernet_settings.h"
#include "cfgtool/channels/gprs_text.h"
#include "cfgtool/channels/master_cmd.h"
#include "cfgtool/channels/router_entry.h"
#include "cfgtool/channels/tcp_channel_settings.h"
#include "cfgtool/channels/uart_channel_settings.h"
#include "cfgtool/config_doc.h"
#include "base/text.h"
#include "ctrlconfig/io_device.h"
#include "dlogtool/dlog_file_builder.h"
#include "dlogtool/export_format.h"
#include "ide/edit_settings.h"
#include "platform/help_window_place.h"
#include "transfer/image_pack.h"
#include "link/image_pack_file.h"
#include "link/modbus_checksum.h"
#include "link/zlib_buffer.h"
#include "model/ladder.h"
#include "model/comment_box.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/ladder_src_mrg.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds small inputs, some plain and some deliberately odd, and stores them in a folder named
// after the target that takes them. main sets g_root, makes a scratch folder, then calls the seed
// functions in turn; they reach the corpus through Put, so g_root must be set before the first of
// them runs. Where a writer saves to a path, the file goes to scratch and FileBytes reads it back.
// Targets that choose a reader by their first byte get that byte from Prefixed, WithMode or the
// seed's own data.
wxString g_root;

void Put(const char* target, const char* name, const void* data, size_t size) {
    const wxString folder = g_root + "/" + target;
    wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
    // A failed write ends the whole program with status 1, so callers need no check of their own.
    if (!WriteFileAtomic(folder + "/" + name, data, size, nullptr)) {
        std::fprintf(stderr, "cannot write %s/%s\n", target, name);
        std::exit(1);
    }
}
void Put(const char* target, const char* name, const ByteVector& bytes) { Put(target, name, bytes.data(), bytes.size()); }
ByteVector Prefixed(uint8_t first, const ByteVector& rest) {
    // Braces, not parentheses: this is a vector of one byte with the value first, not a vector of
    // first zeros.
    ByteVector out{first};
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}
ByteVector FileBytes(const wxString& path) {
    ByteVector bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

// Turns the cell at 0, 0 of the rung into an element of kind 20. The operand goes in last, after
// ResetParams, so that the reset cannot touch it.
void Contact(CRung* r, const char* operand) {
    CElement* e = r->GetElementAt(0, 0);
    e->SetKind(20);
    e->ResetParams();
    e->SetParamText(0, operand);
}

// One document feeds four targets. Its edits come before OnSaveDocument, because the saved file is
// the base of the container seeds and is packed again for the source image, while the network,
// element and symbol seeds are written from the objects in memory.
void ProjectSeeds(const wxString& scratch) {
    CLadderDoc doc;
    doc.OnNewDocument();
    doc.GetSymbolTabMrg()->Reset();
    CladderManager* m = doc.GetLadderManager();
    CLadder* main = m->MainBlocks()[0]->GetLadder();
    // Rungs 0 and 1 are both used below, so one is added to what the new document already holds.
    main->AppendRungs(1);
    Contact(main->GetRung(0), "I0.0");
    Contact(main->GetRung(1), "M1.2");
    main->GetRung(1)->GetComment()->SetText("Pump start");
    CSymbolTable* t = doc.GetSymbolTabMrg()->GetTable(1);
    t->Symbols()[0]->SetAddress("I0.0");
    t->Symbols()[0]->SetSymbol("Start");
    const wxString path = scratch + "/seed.rgx";
    doc.OnSaveDocument(path);
    Put("project_file", "project-v5", FileBytes(path));
    // Junk after the gzip stream whose last four bytes read as a length past the limit, once after
    // a member whose header carries an extra field, a name and a comment: the reader ignores such
    // bytes after the last member, whatever they state.
    const ByteVector saved = FileBytes(path);
    // Read with the low byte first, the last four bytes are 0x7FFFFFFF, or 2147483647, in the
    // place where a gzip member keeps its unpacked size. The 0x1F 0x8B in the middle looks like
    // the start of another member, but the 9 after it is not gzip's deflate method, which is 8.
    const ByteVector junk = {'j', 'u', 'n', 'k', 0, 0x1F, 0x8B, 9, 0xFF, 0xFF, 0xFF, 0x7F};
    // Puts a changed stream behind the saved file's 22-byte head. Bytes 18 to 21 of the head hold
    // the stream length, low byte first, and must be set anew because the stream has grown since
    // the save.
    const auto container = [&saved](const ByteVector& stream) {
        ByteVector file(saved.begin(), saved.begin() + 22);
        PutU32LE(file.data() + 18, static_cast<uint32_t>(stream.size()));
        file.insert(file.end(), stream.begin(), stream.end());
        return file;
    };
    ByteVector stream(saved.begin() + 22, saved.end());
    stream.insert(stream.end(), junk.begin(), junk.end());
    Put("project_file", "project-v5-junk-after-stream", container(stream));
    // The fixed part of a gzip header is 10 bytes long and byte 3 holds its flags. Setting the
    // flags outright relies on the saved stream having no optional fields, so that its packed data
    // begins at byte 10.
    ByteVector named(stream.begin(), stream.begin() + 10);
    named[3] = 4 | 8 | 16;  // extra field, name, comment
    // The extra field comes first: its length as two bytes, low byte first (3, 0), then the three
    // bytes it announces.
    for (uint8_t b : {uint8_t{3}, uint8_t{0}, uint8_t{'R'}, uint8_t{'S'}, uint8_t{0}}) named.push_back(b);
    // The + 1 copies the closing zero too, which is how gzip marks the end of the name and of the
    // comment. The name must come before the comment.
    for (const char* text : {"seed.rgx", "pump line"}) named.insert(named.end(), text, text + std::strlen(text) + 1);
    named.insert(named.end(), stream.begin() + 10, stream.end());
    Put("project_file", "project-v5-header-fields", container(named));
    ByteVector payload;
    doc.WritePayload(&payload);
    Put("project_file", "payload-without-container", payload);

    // The target tests the lowest bit of the first byte: 0 leads to the network reader, and the 1
    // further down to the element reader.
    Put("network_stream", "network-contact", Prefixed(0, main->RungImage(main->GetRung(0))));
    Put("network_stream", "network-comment", Prefixed(0, main->RungImage(main->GetRung(1))));
    ByteVector element;
    CByteWriter w(&element);
    main->GetRung(0)->GetElementAt(0, 0)->Write(w);
    Put("network_stream", "element-contact", Prefixed(1, element));

    ByteVector table;
    CByteWriter tw(&table);
    t->Write(tw);
    Put("symbol_file", "table", table);

    CLadderSrcMrg source;
    // Packs the file saved above, so it has to run after OnSaveDocument. The result lands in the
    // shared image that GetSourceImage returns.
    source.PackSourceImage(path);
    Put("source_image", "source", GetSourceImage());
}

// One start value serves both inputs and outputs; only their counts can differ. The scan interval
// is the same 100 for all seeds.
template <class Device>
std::unique_ptr<Device> IODevice(int type, int controller, const char* ip, int inputStart, int inputs, int outputs) {
    auto d = std::make_unique<Device>();
    d->SetType(type);
    d->SetController(controller);
    d->SetScanInterval(100);
    d->SetIPAddressText(ip);
    d->SetInputStart(inputStart);
    d->SetInputCount(inputs);
    d->SetOutputStart(inputStart);
    d->SetOutputCount(outputs);
    return d;
}

void IODeviceSeeds() {
    ctrlconfig::CIODeviceList generic;
    generic.push_back(IODevice<ctrlconfig::CIODevice>(1, 1, "192.168.1.20", 0, 0, 0));
    generic.push_back(IODevice<ctrlconfig::CIODevice>(2, 2, "192.168.1.21", 16, 8, 8));
    generic.push_back(IODevice<ctrlconfig::CIODevice>(4, 3, "10.0.0.7", 2, 2, 2));
    const std::string genericFile = ctrlconfig::FormatDeviceFile(generic, "C:/plant/line1.txt");
    // FormatDeviceFile gives the text itself, so no scratch file is needed. The selector 0 is even
    // and picks the generic list; the QX5 seed below carries 1.
    Put("io_device", "generic", Prefixed(0, ByteVector(genericFile.begin(), genericFile.end())));
    // As a file edited on Windows keeps it: lines ending in CR LF.
    std::string crlf;
    for (char c : genericFile) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Put("io_device", "generic-crlf", Prefixed(0, ByteVector(crlf.begin(), crlf.end())));
    ctrlconfig::CQX5IODeviceList qx5;
    qx5.push_back(IODevice<ctrlconfig::CQX5IODevice>(3, 5, "172.16.0.9", 8, 10, 6));
    const std::string qx5File = ctrlconfig::FormatDeviceFile(qx5, "qx5.txt");
    Put("io_device", "qx5", Prefixed(1, ByteVector(qx5File.begin(), qx5File.end())));
}

// Packs the same two parts once as a single and once as a combined payload, so that both decoders
// of the target meet data written for them.
void ImagePackSeeds() {
    std::vector<PackPart> parts(2);
    parts[0].type = 0x28;
    parts[0].data = {0x02, 0x00, 0x10, 0x20, 0x30};
    parts[1].type = 0x2A;
    parts[1].data = ByteVector(40, 0x5A);
    ImagePackHeader header;
    header.product = "Zorvak";
    header.type = "image_Plc";
    header.name = "Plc_Unit7.image";
    header.dt = "2024-01-02 03:04:05";
    header.datas = {"Unit7(plc.prg)", "Unit7(plc.param)"};
    ByteVector file;
    BuildImagePackFile(EncodeSinglePayload(parts), BuildImagePackHeader(header), &file);
    Put("image_pack", "single", file);
    // The header object is used again, and srcs is filled in only now, so the single pack above
    // goes out without it.
    header.srcs = {"Plc_Unit7.image"};
    BuildImagePackFile(EncodeCombinedPayload(parts, 1), BuildImagePackHeader(header), &file);
    Put("image_pack", "combined", file);
}

void KernelSeeds() {
    const ByteVector kernel(300, 0x11);
    ByteVector packed(400);
    // Goes in as the room in packed and comes back as the packed size, to which the buffer is then
    // cut. 400 bytes are enough even if the 300 do not shrink, as zlib adds only a few bytes in
    // that case.
    size_t length = packed.size();
    CompressBuffer(packed.data(), &length, kernel.data(), kernel.size());
    packed.resize(length);
    ByteVector p;
    CByteWriter w(&p);
    // The target takes these four bytes off before it reads the package, so offsets inside the
    // package count from the byte after them.
    for (uint8_t b : {7, 2, 1, 0}) w.U8(b);  // the controller asking: model 7, version 2, kind 1
    w.I32LE(0);
    w.I32LE(1);
    w.I32LE(0);
    // Model 7 and kind 1 match the controller asking, and version 5 is newer than its 2. Then come
    // the unpacked size, 300, the packed size and the offset of the packed bytes: three 4-byte
    // values above and six here make 9 * 4 = 36. A value added or removed before the data changes
    // that offset.
    for (int32_t v : {7, 5, 1, static_cast<int32_t>(kernel.size()), static_cast<int32_t>(length), 36}) w.I32LE(v);
    w.Bytes(packed);
    Put("kernel_package", "one-kernel", p);
}

void ModbusSeeds() {
    // Request: start 0, quantity 2; reply to "read holding registers" with two registers.
    const ByteVector request{0, 0, 0, 2, 0, 0, 0, 0};
    // Function code 3, a count of 4 data bytes, then the registers 0x1234 and 0x5678, high byte
    // first. The count fits the quantity of 2 in the request, at two bytes a register.
    const ByteVector pdu{3, 4, 0x12, 0x34, 0x56, 0x78};
    ByteVector rtu{1};
    rtu.insert(rtu.end(), pdu.begin(), pdu.end());
    // The checksum covers the address 1 as well as the PDU, so it is taken once both are in place.
    const uint16_t crc = ModbusCrc16(rtu.data(), rtu.size());
    // RTU sends the low byte of the CRC first, unlike the register values.
    rtu.push_back(static_cast<uint8_t>(crc));
    rtu.push_back(static_cast<uint8_t>(crc >> 8));
    ByteVector ascii{':'};
    const char* hex = "0123456789ABCDEF";
    ByteVector framed{1};
    framed.insert(framed.end(), pdu.begin(), pdu.end());
    // The LRC is taken over the binary bytes, before they become hex digits; the colon and the
    // line end stay outside it.
    framed.push_back(ModbusLrc(framed.data(), framed.size()));
    // Each byte becomes two digits, high half first: 0x12 gives '1' and '2'. The 8 bytes here
    // (address, 6 of PDU, LRC) make 16 characters, 19 with the colon, CR and LF.
    for (uint8_t b : framed) {
        ascii.push_back(static_cast<uint8_t>(hex[b >> 4]));
        ascii.push_back(static_cast<uint8_t>(hex[b & 15]));
    }
    ascii.push_back('\r');
    ascii.push_back('\n');
    // The target takes its first byte modulo 3: 0 for RTU, 1 for ASCII, 2 for the bare PDU. With
    // the 8 request bytes after it, the reply starts at byte 9.
    for (uint8_t framing : {0, 1, 2}) {
        ByteVector seed{framing};
        seed.insert(seed.end(), request.begin(), request.end());
        const ByteVector& reply = framing == 0 ? rtu : framing == 1 ? ascii : pdu;
        seed.insert(seed.end(), reply.begin(), reply.end());
        Put("modbus_reply", framing == 0 ? "rtu-read-holding" : framing == 1 ? "ascii-read-holding" : "pdu-read-holding", seed);
    }
}

void MachineSeeds(const wxString& source) {
    // An odd selector loads the machine list, an even one a machine description. Both files come
    // from the source tree, so it has to be present when this runs.
    Put("machine_info", "machine-list", Prefixed(1, FileBytes(source + "/data/cfg_machine/m_type.dat")));
    Put("machine_info", "description", Prefixed(0, FileBytes(source + "/data/cfg_machine/dat/Tavik52Lite.dat")));
}

void ConfigSeeds() {
    ConfigDoc doc(wxEmptyString);
    ByteVector file;
    // A document into which no file was opened supplies the image. If it cannot be built, the seed
    // is left out and the run goes on.
    if (doc.BuildCfgFile(&file)) Put("config_file", "default", file);
}

ByteVector WithMode(uint8_t mode, const std::vector<uint8_t>& bytes) {
    ByteVector seed{mode};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

// Writes a seed for each of the eight readers, with the mode byte matching the case number in the
// target. Where an encoder reports failure its seed is skipped, while the others are still
// written.
void ChannelListSeeds(const wxString& scratch) {
    wxString error;
    std::vector<uint8_t> record;
    MbmCmdRecord write16;
    write16.function = 16;
    if (EncodeMbmCommands(0x11, {MbmCmdRecord(), write16}, &record, &error)) Put("channel_lists", "mbm-two", WithMode(0, record));
    if (EncodeClfCommands(0x12, AllClfCommands(), &record, &error)) Put("channel_lists", "clf-all", WithMode(1, record));
    // Unlike the two command lists, whose whole record goes to ParseCmdGroupRecord, this reader
    // takes the bare payload, so the first 4 bytes of the record are dropped.
    if (EncodeGprsText(0x12, "<### 2026-01-01 00:00:00\nAT\n###>", &record, &error))
        Put("channel_lists", "gprs-payload", WithMode(2, std::vector<uint8_t>(record.begin() + 4, record.end())));
    const std::string entry = FormatRouterEntryText(0x80000001, "COM2").ToStdString();
    Put("channel_lists", "router-entry", WithMode(3, std::vector<uint8_t>(entry.begin(), entry.end())));
    const wxString ctxt = scratch + "/modem.ctxt";
    if (SaveCtxtFile(ctxt, "<### 2026-01-01 00:00:00\nAPN=internet\n###>", &error))
        Put("channel_lists", "ctxt", WithMode(4, FileBytes(ctxt)));
    uint8_t uart[kUartChannelRecordSize];
    UartChannelSettings serial;
    serial.protocol = kProtoMClf2500;
    serial.holdRegBase = 40001;
    if (serial.Encode(uart) == UartError::None) {
        // A single byte of value 8, the baud-rate count the target expects before the record. With
        // the mode in front, the record starts at byte 2 of the seed.
        ByteVector seed{8};
        seed.insert(seed.end(), uart, uart + sizeof uart);
        Put("channel_lists", "uart-record", WithMode(5, seed));
    }
    TcpChannelSettings tcp;
    tcp.protocol = kProtoTcpUpxn;
    tcp.portText = "13000";
    tcp.dataCentres = {0x0100000A, 0x0200000A};
    TcpEncoded encoded;
    if (tcp.Encode(true, &encoded) == TcpError::None) {
        // Record, address group and router table must follow one another in this order without
        // gaps, as the target finds the second and third by adding up the sizes before them.
        ByteVector seed(encoded.record, encoded.record + sizeof encoded.record);
        seed.insert(seed.end(), encoded.group, encoded.group + sizeof encoded.group);
        seed.insert(seed.end(), encoded.router, encoded.router + sizeof encoded.router);
        Put("channel_lists", "tcp-record", WithMode(6, seed));
    }
    EthernetSettings eth;
    eth.dhcp = false;
    eth.texts[kEthTextIp] = "192.168.1.100";
    uint8_t ethernet[kEthernetRecordSize];
    if (eth.Encode(ethernet) == EthernetError::None)
        Put("channel_lists", "ethernet-record", WithMode(7, ByteVector(ethernet, ethernet + sizeof ethernet)));
}

void DlogSeeds() {
    dlogtest::DlogBuilder b;
    b.stampKind = kDlogStampDateTimeMs;
    // Two values from the first call and one from each of the others make 4 per record, so the
    // list given to Record below has four entries in the same order: i and 7, then 0.5, then -3.
    b.Add(kDlogMemVB, kDlogUint16, 100, 2).Add(kDlogMemMB, kDlogFloat, 8, 1).Add(kDlogMemAIW, kDlogInt16, 0, 1);
    ByteVector f = b.Header();
    // The stamp's sixth part and the first value both follow i, so the three records differ from
    // one another.
    for (int i = 0; i < 3; ++i) dlogtest::Append(&f, b.Record(dlogtest::Stamp(24, 1, 2, 3, 4, i, 5), {double(i), 7, 0.5, -3}));
    Put("dlog_file", "three-records", f);
}

void FormatSeeds(const wxString& scratch) {
    SetProgramFolderOverride(scratch);
    CDlogExportFormats formats;
    DlogValueList values(2);
    // Builds the rows that are changed below; with two values there must be a row 0 and a row 1.
    // Row 0 gets an alias and a script, row 1 is switched off, so the file shows both states.
    formats.BuildFormatRows(values);
    formats.Rows()[0].alias = "Boiler temp";
    formats.Rows()[0].script = "x/10";
    formats.Rows()[1].enabled = false;
    formats.SaveExportFormat("Boiler");
    Put("export_format", "boiler", FileBytes(formats.GetUserExportFormatFolder() + "/Boiler.txls"));
}

void EditSettingsSeeds(const wxString& scratch) {
    const wxString path = scratch + "/Edit.dat";
    std::unique_ptr<wxFileConfig> config = OpenEditSettingsFile(path);
    WriteEditSettings(*config, EditSettings());
    // Added directly to the config, next to the default settings, so that the seed also has a file
    // history entry.
    config->Write("/FileHistory/file0", "/home/user/projects/pump.rgx");
    // wxFileConfig holds its entries in memory, so the file has to be saved before FileBytes reads
    // it.
    SaveEditSettingsFile(*config, path, nullptr);
    Put("edit_settings", "defaults", FileBytes(path));
}

void HelpWindowPlaceSeeds(const wxString& scratch) {
    const wxString path = scratch + "/HelpWindow.ini";
    WriteHelpWindowPlace(path, {120, 80, 700, 480});
    Put("help_window_place", "window", FileBytes(path));
}

}  // namespace

// The compact program carries its selector, the leading 1, in its own data. The texts get a 0 in
// front and are turned into GBK, since the target decodes them from it.
void StatementListSeeds() {
    // LD V20.0, AND V21.1, OUT V3.0, a timer definition, END.
    const ByteVector program = {1, 'Q', '1', 8, 20, 17, 21, 40, 3, 49, 5, 56, 20, 160, 0};
    Put("statement_list", "compact-program", program);
    // The texts go from well-formed to broken: nested blocks with a stack branch, then networks
    // headed in another letter case, one with two separate outputs, and last a text with no
    // heading and an OR without an operand.
    const char* const texts[] = {
        "NETWORK 1\nLD I0.0\nLD I0.1\nOR I0.2\nANDB\nMPS\nAND I0.3\nOUT Q0.0\nMPP\nOUT Q0.1\n",
        "NetWork 1\nLD I0.0\nLD I0.1\nCTU C0 10\nNetWork 2\nLD I0.0\nOUT Q0.0\nLD I0.1\nOUT Q0.1\n",
        "LD I0.0\nOR\nMPR\nORB\nLBL 1\nAND I0.1\n",
    };
    int n = 0;
    for (const char* text : texts) {
        const std::string bytes = ToGbk(wxString::FromUTF8(text));
        Put("statement_list", wxString::Format("text-%d", ++n).utf8_str(), Prefixed(0, ByteVector(bytes.begin(), bytes.end())));
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds <corpus folder>\n");
        return 2;
    }
    // Must outlive the wxWidgets calls below, so it lives in main until the return.
    wxInitializer wx;
    g_root = wxString::FromUTF8(argv[1]);
    // CreateTempFileName makes a file, not a folder. It is called for the unique name; the file is
    // then removed and a folder made in its place.
    const wxString scratch = wxFileName::CreateTempFileName("rsseeds");
    wxRemoveFile(scratch);
    wxFileName::Mkdir(scratch, 0700, wxPATH_MKDIR_FULL);
    // Set before the first seed function, so that settings written on the way go to scratch and
    // not to the user's own settings folder.
    setenv("XDG_CONFIG_HOME", scratch.fn_str(), 1);
    ProjectSeeds(scratch);
    IODeviceSeeds();
    ImagePackSeeds();
    KernelSeeds();
    ModbusSeeds();
    MachineSeeds(RS_SOURCE_DIR);
    ConfigSeeds();
    ChannelListSeeds(scratch);
    DlogSeeds();
    FormatSeeds(scratch);
    EditSettingsSeeds(scratch);
    HelpWindowPlaceSeeds(scratch);
    StatementListSeeds();
    // The seeds were copied under g_root as they were made, so the scratch folder can go with all
    // it holds.
    wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE);
    return 0;
}
