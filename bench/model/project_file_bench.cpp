// Saves and loads a project of 2,000 networks of mixed instructions and prints the times next to
// what zlib alone needs to compress and inflate the same payload. Goal: save + load within twice
// zlib alone.
//
// Then loads projects of 2,000 and 20,000 typical networks (3 to 8 rows of 4 to 10 cells). Goals:
// the time per network of the large one within 1.3 times that of the small one; the memory the
// process grows by while opening the large one within 1.2 times the heap bytes the opened model
// holds; the large project saves and reopens to the same payload bytes.
//
// Last, the time to refuse each kind of hostile or damaged project file next to the time to open a
// new project and the project of 2,000 networks, and the file reader's processor time next to zlib
// alone inflating the same gzip bytes (members one after another) up to the limit into memory that
// keeps them, as the reader must. Goal: every refusal that costs zlib a millisecond or more within
// 1.2 times zlib alone on its bytes.
#include "base/atomic_file.h"
#include "base/byte_order.h"
#include "base/user_prompt.h"
#include "model/comment_box.h"
#include "model/gzip.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/instruction_table.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/project_file.h"
#include "model/project_header.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"
#include "tests/support/typical_networks.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

class BenchHost : public IProjectHost {
public:
    CLadderDoc* GetDocument() const override { return doc; }
    CLadderDoc* doc = nullptr;
};

void SetOperand(CElement* e, int kind, const wxString& a, const wxString& b = wxString()) {
    e->SetKind(kind);
    e->ResetParams();
    if (!a.empty()) e->SetParamText(0, a);
    if (!b.empty() && e->GetParamCount() > 1) e->SetParamText(1, b);
}

// Contacts, compare contacts, a box and a coil per network, a second row every third one, and a
// comment; operands vary as in a real program, so the payload is not trivially compressible.
void FillNetwork(CRung* r, int n, uint32_t& seed) {
    auto next = [&seed](int m) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(m));
    };
    SetOperand(r->GetElementAt(0, 0), ElementKind::CONTACT_NO, wxString::Format("I%d.%d", next(8), next(8)));
    SetOperand(r->GetElementAt(0, 1), ElementKind::CONTACT_NC, wxString::Format("M%d.%d", next(32), next(8)));
    SetOperand(r->GetElementAt(0, 2), ElementKind::FIRST_COMPARE + next(24), wxString::Format("VW%d", 2 * next(2000)),
               wxString::Format("%d", next(30000)));
    SetOperand(r->GetElementAt(0, 3), ElementKind::FIRST_BOX + next(100), wxString());
    SetOperand(r->GetElementAt(0, 6), ElementKind::FIRST_COIL + next(3), wxString::Format("Q%d.%d", next(4), next(8)));
    if (n % 3 == 0) {
        r->InsertRows(r->GetElementAt(0, 0), true, 1);
        SetOperand(r->GetElementAt(1, 0), ElementKind::CONTACT_NO, wxString::Format("T%d", next(256)));
    }
    r->GetComment()->SetText(wxString::Format("Network %d: station %d interlock, limit %d", n, next(50), next(9999)));
}

// Processor time of this thread: a busy machine stretches the wall clock of both loads unevenly.
double CpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Heap bytes in use.
size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Resident bytes of the process.
size_t Resident() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return static_cast<size_t>(resident) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Keeps the last error shown, so that each refusal can be checked to name the limit.
class RecordingPrompt : public IUserPrompt {
public:
    void ShowError(const wxString& text, const wxString&) override { last = text; }
    void ShowMessage(const wxString& text, const wxString&) override { last = text; }
    bool AskOkCancel(const wxString&, const wxString&) override { return false; }
    bool AskYesNo(const wxString&, const wxString&) override { return false; }
    Answer AskYesNoCancel(const wxString&, const wxString&) override { return kNo; }
    wxString ChooseFileToOpen(const wxString&, const wxString&, const wxString&) override { return wxString(); }
    wxString ChooseFileToSave(const wxString&, const wxString&, const wxString&, const wxString&) override {
        return wxString();
    }
    wxString last;
};

// A container around the gzip stream given.
ByteVector ContainerOf(const ByteVector& stream) {
    ByteVector file;
    CByteWriter w(&file);
    w.I32LE(kProjectContainerVersion);
    uint8_t magic[kProjectMagicSize] = {'R', 'u', 'n', 'g', 's', 'm', 'i', 't', 'h'};
    w.Bytes(magic, sizeof magic);
    w.I32LE(static_cast<int32_t>(stream.size()));
    w.Bytes(stream);
    return file;
}

ByteVector GzipOf(const ByteVector& payload, int level = Z_DEFAULT_COMPRESSION) {
    ByteVector packed;
    zlib::CGZip z;
    z.SetLevel(level);
    z.OpenWrite(&packed);
    z.Write(payload.data(), payload.size());
    z.Close();
    return packed;
}

// The gzip trailer's length field of a container set to the length given.
ByteVector WithStatedLength(ByteVector file, uint32_t stated) {
    for (int i = 0; i < 4; ++i) file[file.size() - 4 + i] = static_cast<uint8_t>(stated >> (8 * i));
    return file;
}

// A member of deflate blocks holding one literal each (the smallest blocks that make output), the
// stream size given, with a trailer stating more than the limit.
ByteVector TinyBlocksMember(size_t size) {
    ByteVector out = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    uint32_t bits = 0;
    int count = 0;
    const auto put = [&](uint32_t value, int n) {
        bits |= value << count;
        count += n;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    // Fixed codes: header bits, the literal 'a' (code 0x30 + 0x61, eight bits, sent most significant
    // bit first) and the end of block (seven zero bits).
    const uint32_t literal = 0x30 + 0x61;
    uint32_t reversed = 0;
    for (int i = 0; i < 8; ++i) reversed |= ((literal >> i) & 1u) << (7 - i);
    while (out.size() + 16 < size) {
        put(2, 3);
        put(reversed, 8);
        put(0, 7);
    }
    put(3, 3);  // the last block, empty
    put(0, 7);
    if (count > 0) put(0, 8 - count);
    for (int i = 0; i < 4; ++i) out.push_back(0);  // a CRC that does not match
    for (int i = 0; i < 4; ++i) out.push_back(0xFF);
    return out;
}

// zlib alone inflating a gzip stream's members one after another into a buffer of the limit's size
// and a byte (allocated here, as a reader that keeps what it inflates must), stopping when it is
// full or the stream ends or fails.
double ZlibAloneToLimit(const uint8_t* data, size_t size) {
    const double t0 = CpuMs();
    std::unique_ptr<uint8_t[]> out(new uint8_t[kMaxProjectPayload + 1]);
    z_stream zs{};
    inflateInit2(&zs, 15 + 16);
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    zs.next_out = out.get();
    zs.avail_out = static_cast<uInt>(kMaxProjectPayload + 1);
    for (;;) {
        const int rc = inflate(&zs, Z_NO_FLUSH);
        const bool memberFollows = zs.avail_in >= 2 && zs.next_in[0] == 0x1F && zs.next_in[1] == 0x8B;
        if (rc != Z_STREAM_END || zs.avail_out == 0 || !memberFollows) break;
        inflateReset(&zs);
    }
    inflateEnd(&zs);
    return CpuMs() - t0;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer init(argc, argv);
    const int kNetworks = 2000;
    BenchHost host;
    ModelServices services;
    services.project = &host;
    CScopedModelServices scope(services);
    CLadderDoc doc;
    host.doc = &doc;
    doc.OnNewDocument();
    doc.GetSymbolTabMrg()->Reset();
    CLadder* main = doc.GetLadderManager()->MainBlocks()[0]->GetLadder();
    main->AppendRungs(kNetworks - 1);
    main->RenumberRungs();
    uint32_t seed = 2024;
    for (int i = 0; i < kNetworks; ++i) FillNetwork(main->GetRung(i), i, seed);
    main->LayoutRungs();

    const wxString folder = wxFileName::GetTempDir();
    const wxString path = wxFileName(folder, "rungsmith_bench.rgx").GetFullPath();
    const wxString copy = wxFileName(folder, "rungsmith_bench_load.rgx").GetFullPath();

    ByteVector payload;
    doc.WritePayload(&payload);

    // zlib alone: gzip deflate at the default level and inflate of the same payload.
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(payload.size())) + 64);
    size_t packedSize = 0;
    std::vector<uint8_t> back(payload.size());
    auto deflateAlone = [&] {
        auto t0 = Clock::now();
        z_stream zs{};
        deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        zs.next_in = payload.data();
        zs.avail_in = static_cast<uInt>(payload.size());
        zs.next_out = packed.data();
        zs.avail_out = static_cast<uInt>(packed.size());
        deflate(&zs, Z_FINISH);
        packedSize = zs.total_out;
        deflateEnd(&zs);
        return Ms(t0, Clock::now());
    };
    auto inflateAlone = [&] {
        auto t0 = Clock::now();
        z_stream zs{};
        inflateInit2(&zs, 15 + 16);
        zs.next_in = packed.data();
        zs.avail_in = static_cast<uInt>(packedSize);
        zs.next_out = back.data();
        zs.avail_out = static_cast<uInt>(back.size());
        inflate(&zs, Z_FINISH);
        inflateEnd(&zs);
        return Ms(t0, Clock::now());
    };
    auto save = [&] {
        doc.SetModified(true);
        auto t0 = Clock::now();
        doc.OnSaveDocument(path);
        return Ms(t0, Clock::now());
    };
    bool copied = false;
    auto load = [&] {
        if (!copied) copied = wxCopyFile(path, copy);
        CLadderDoc other;
        host.doc = &other;
        auto t0 = Clock::now();
        bool ok = other.OnOpenDocument(copy);
        double ms = Ms(t0, Clock::now());
        if (!ok) std::fprintf(stderr, "load failed\n");
        host.doc = &doc;
        return ms;
    };
    // Where the time goes: encoding the payload, and reading the file with its inflate.
    auto encode = [&] {
        ByteVector p;
        auto t0 = Clock::now();
        doc.WritePayload(&p);
        return Ms(t0, Clock::now());
    };
    auto fileRead = [&] {
        ByteVector p;
        auto t0 = Clock::now();
        ReadProjectFile(copy, &p);
        return Ms(t0, Clock::now());
    };

    // Interleaved rounds, so that a busy moment of the machine weighs on both sides alike; the
    // figures are medians over the rounds.
    const int kRounds = 9;
    std::vector<double> saveMs, loadMs, deflateMs, inflateMs, encodeMs, fileReadMs, ratios;
    for (int round = 0; round < kRounds; ++round) {
        saveMs.push_back(save());
        loadMs.push_back(load());
        deflateMs.push_back(deflateAlone());
        inflateMs.push_back(inflateAlone());
        encodeMs.push_back(encode());
        fileReadMs.push_back(fileRead());
        ratios.push_back((saveMs.back() + loadMs.back()) / (deflateMs.back() + inflateMs.back()));
    }
    const double saveM = Median(saveMs), loadM = Median(loadMs), deflateM = Median(deflateMs),
                 inflateM = Median(inflateMs);
    std::printf("project: %d networks, payload %zu bytes, file %zu bytes; medians of %d interleaved rounds\n",
                kNetworks, payload.size(), packedSize + 22, kRounds);
    std::printf("save          %8.2f ms   (zlib deflate alone %8.2f ms)\n", saveM, deflateM);
    std::printf("load          %8.2f ms   (zlib inflate alone %8.2f ms)\n", loadM, inflateM);
    std::printf("  of which: payload encoding %.2f ms; file read and inflate %.2f ms, so decoding the\n"
                "  blocks, networks and symbols takes about %.2f ms\n",
                Median(encodeMs), Median(fileReadMs), loadM - Median(fileReadMs));
    std::printf("save + load   %8.2f ms   zlib alone %8.2f ms   ratio %.2f (median of the rounds' ratios; goal <= 2.00)\n",
                saveM + loadM, deflateM + inflateM, Median(ratios));
    wxRemoveFile(path);

    // Typical networks: a small and a large project, each saved once and loaded in rounds.
    struct Typical {
        int networks;
        size_t payload = 0, file = 0, cells = 0;
        double msPerNetwork = 0;
        size_t heap = 0, resident = 0;
        bool sameBytes = false;
        double checkMs = 0;  // the limit check an edit that grows the project runs
    };
    SetProjectTimeOverride(1700000000);
    auto typical = [&](int networks) {
        Typical t{networks};
        const wxString file = wxFileName(folder, wxString::Format("rungsmith_bench_typical_%d.rgx", networks)).GetFullPath();
        {
            CLadderDoc big;
            host.doc = &big;
            big.OnNewDocument();
            big.GetSymbolTabMrg()->Reset();
            CLadder* ladder = big.GetLadderManager()->MainBlocks()[0]->GetLadder();
            rstest::AppendTypicalNetworks(ladder, networks - 1, 7);
            for (int i = 0; i < networks; ++i)
                for (const CRow* row : ladder->GetRung(i)->Rows()) t.cells += static_cast<size_t>(row->GetElementCount());
            if (!big.OnSaveDocument(file)) std::fprintf(stderr, "typical save failed\n");
        }
        ByteVector saved;
        ReadProjectFile(file, &saved);
        t.payload = saved.size();
        t.file = static_cast<size_t>(wxFileName(file).GetSize().GetValue());
        std::vector<double> perNetwork;
        for (int round = 0; round < 9; ++round) {
            malloc_trim(0);
            const size_t heap0 = HeapInUse(), resident0 = Resident();
            auto opened = std::make_unique<CLadderDoc>();
            host.doc = opened.get();
            const double cpu0 = CpuMs();
            if (!opened->OnOpenDocument(file)) std::fprintf(stderr, "typical load failed\n");
            perNetwork.push_back((CpuMs() - cpu0) / networks);
            if (round == 0) {
                t.heap = HeapInUse() - heap0;
                t.resident = Resident() - resident0;
                const double check0 = CpuMs();
                if (opened->PassedLimit() != ProjectLimit::kNone) std::fprintf(stderr, "typical project past a limit\n");
                t.checkMs = CpuMs() - check0;
                // Saved again at the same time stamp, the reopened project is the same file.
                const wxString again = file + ".again";
                ByteVector first, second;
                t.sameBytes = opened->OnSaveDocument(again) && ReadWholeFile(file, &first, SIZE_MAX) &&
                              ReadWholeFile(again, &second, SIZE_MAX) && first == second;
                wxRemoveFile(again);
            }
            host.doc = &doc;
            opened.reset();
        }
        t.msPerNetwork = Median(perNetwork);
        wxRemoveFile(file);
        return t;
    };
    const Typical small = typical(2000), large = typical(20000);
    for (const Typical& t : {small, large})
        std::printf("typical %6d networks: %zu cells, payload %zu bytes, file %zu bytes; load %.2f us of processor time "
                    "per network (median of 9); opening grew the heap by %zu bytes and the process by %zu bytes (ratio %.2f); "
                    "saved and reopened bytes %s; the limit check of an edit %.2f ms\n",
                    t.networks, t.cells, t.payload, t.file, t.msPerNetwork * 1000, t.heap, t.resident,
                    t.heap ? static_cast<double>(t.resident) / static_cast<double>(t.heap) : 0.0,
                    t.sameBytes ? "the same" : "DIFFER", t.checkMs);
    std::printf("time per network, 20,000 against 2,000: ratio %.2f (goal <= 1.30); process growth against the "
                "model's heap bytes: ratio %.2f (goal <= 1.20); largest payload a project may hold %zu bytes\n",
                small.msPerNetwork > 0 ? large.msPerNetwork / small.msPerNetwork : 0.0,
                large.heap ? static_cast<double>(large.resident) / static_cast<double>(large.heap) : 0.0,
                kMaxProjectPayload);

    // Hostile and damaged files, each refused through the document as the program opens a file,
    // next to opening a small project and to zlib alone on the same gzip bytes.
    RecordingPrompt prompt;
    SetUserPrompt(&prompt);
    const wxString smallPath = wxFileName(folder, "rungsmith_bench_small.rgx").GetFullPath();
    const wxString largePath = wxFileName(folder, "rungsmith_bench_large.rgx").GetFullPath();
    {
        CLadderDoc fresh;
        host.doc = &fresh;
        fresh.OnNewDocument();
        fresh.GetSymbolTabMrg()->Reset();
        fresh.OnSaveDocument(smallPath);
        rstest::AppendTypicalNetworks(fresh.GetLadderManager()->MainBlocks()[0]->GetLadder(), 19999, 7);
        fresh.OnSaveDocument(largePath);
    }
    ByteVector smallFile, largeFile;
    ReadWholeFile(smallPath, &smallFile, SIZE_MAX);
    ReadWholeFile(largePath, &largeFile, SIZE_MAX);
    ByteVector overLimit(kMaxProjectPayload + 1, 0);
    const ByteVector zeros = GzipOf(overLimit);
    ByteVector noise(kMaxProjectPayload + 4096);
    uint32_t noiseSeed = 99;
    for (uint8_t& b : noise) b = static_cast<uint8_t>((noiseSeed = noiseSeed * 1103515245u + 12345u) >> 24);
    const ByteVector half(kMaxProjectPayload / 2, 0), halfAndOne(kMaxProjectPayload / 2 + 1, 0);
    ByteVector twoMembers = GzipOf(half);
    const ByteVector second = GzipOf(halfAndOne);
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    // Announced past the limit over a body that would not even inflate.
    ByteVector announced = ContainerOf(zeros);
    for (size_t i = 22 + 10; i + 8 < announced.size(); ++i) announced[i] = 0xFF;
    // The large project cut in the middle of its stream, and followed by junk that starts as a member.
    ByteVector cut(largeFile.begin(), largeFile.begin() + 22 + (largeFile.size() - 22) / 2);
    PutU32LE(cut.data() + 18, static_cast<uint32_t>(cut.size() - 22));
    ByteVector largeStream(largeFile.begin() + 22, largeFile.end());
    for (uint8_t b : {0x1F, 0x8B, 0x08, 0x00, 0xEF, 0xBE, 0xAD, 0xDE}) largeStream.push_back(b);
    const wxString limitText = ProjectLimitText(ProjectLimit::kPayload);
    const wxString damaged = ProjectFileMessage(kProjectDamaged);
    struct Hostile {
        const char* name;
        ByteVector file;
        wxString expected;  // what the message holds
        bool refused = true;
        std::vector<double> ms{}, readerMs{}, zlibMs{}, ratios{};
    };
    Hostile kinds[] = {
        {"trailer announces more than the limit, body broken", announced, damaged},
        {"small file inflating past the limit", ContainerOf(zeros), limitText},
        {"file of the limit's size, stored, announcing more", ContainerOf(GzipOf(noise, 0)), limitText},
        {"trailer states a small project, inflates past the limit",
         WithStatedLength(ContainerOf(zeros), static_cast<uint32_t>(smallFile.size())), limitText},
        {"two members passing the limit together", ContainerOf(twoMembers), limitText},
        {"small project announcing more than it holds", WithStatedLength(smallFile, kMaxProjectPayload + 1),
         damaged},
        {"large project cut in half", cut, damaged},
        {"large project, then junk starting as a member", ContainerOf(largeStream), damaged},
        {"32 MiB of one-literal blocks, lying trailer", ContainerOf(TinyBlocksMember(32u << 20)), damaged},
    };
    const wxString hostilePath = wxFileName(folder, "rungsmith_bench_hostile.rgx").GetFullPath();
    std::vector<double> smallMs, networksMs, sinkMs;
    for (int round = 0; round < 9; ++round) {
        // zlib alone inflating the limit's worth of zeros into one small buffer, kept nowhere: what
        // inflating costs without the memory that holds the output.
        {
            const double t0 = CpuMs();
            z_stream zs{};
            inflateInit2(&zs, 15 + 16);
            zs.next_in = const_cast<Bytef*>(zeros.data());
            zs.avail_in = static_cast<uInt>(zeros.size());
            static uint8_t sink[64 * 1024];
            int rc;
            do {
                zs.next_out = sink;
                zs.avail_out = sizeof sink;
                rc = inflate(&zs, Z_NO_FLUSH);
            } while (rc == Z_OK);
            inflateEnd(&zs);
            sinkMs.push_back(CpuMs() - t0);
        }
        for (auto* measured : {&smallMs, &networksMs}) {
            {
                CLadderDoc opened;
                host.doc = &opened;
                auto t0 = Clock::now();
                if (!opened.OnOpenDocument(measured == &smallMs ? smallPath : copy))
                    std::fprintf(stderr, "project load failed\n");
                measured->push_back(Ms(t0, Clock::now()));
            }
            // The freed model's memory goes back now, not inside the next timed open.
            malloc_trim(0);
        }
        for (Hostile& k : kinds) {
            WriteFileAtomic(hostilePath, k.file.data(), k.file.size(), nullptr);
            {
                CLadderDoc opened;
                host.doc = &opened;
                prompt.last.clear();
                auto t0 = Clock::now();
                const bool ok = opened.OnOpenDocument(hostilePath);
                k.ms.push_back(Ms(t0, Clock::now()));
                if (ok || !prompt.last.Contains(k.expected)) k.refused = false;
            }
            malloc_trim(0);
            {
                ByteVector payload;
                const double t0 = CpuMs();
                ReadProjectFile(hostilePath, &payload);
                k.readerMs.push_back(CpuMs() - t0);
            }
            malloc_trim(0);
            k.zlibMs.push_back(ZlibAloneToLimit(k.file.data() + 22, k.file.size() - 22));
            k.ratios.push_back(k.zlibMs.back() > 0 ? k.readerMs.back() / k.zlibMs.back() : 0.0);
            malloc_trim(0);
        }
    }
    host.doc = &doc;
    SetUserPrompt(nullptr);
    const double smallM = Median(smallMs), networksM = Median(networksMs);
    std::printf("hostile and damaged project files (payload limit %zu bytes), medians of 9 interleaved rounds:\n"
                "  opening a new project (file %zu bytes)                                     %8.2f ms\n"
                "  opening the project of %d networks (file %zu bytes)                 %8.2f ms\n"
                "  zlib alone inflating the limit's worth of zeros into a 64 KiB buffer kept nowhere %8.2f ms of\n"
                "  processor time (the references below keep what they inflate, as the reader must)\n",
                kMaxProjectPayload, smallFile.size(), smallM, kNetworks, packedSize + 22, networksM, Median(sinkMs));
    for (const Hostile& k : kinds)
        std::printf("  %s (file %zu bytes): %s\n"
                    "      opening %8.2f ms; the file reader %8.2f ms of processor time, zlib alone on its bytes "
                    "to the limit %8.2f ms: reader / zlib %.2f (median of the rounds' ratios)\n",
                    k.name, k.file.size(), k.refused ? "refused as expected" : "NOT REFUSED WITH THE EXPECTED MESSAGE",
                    Median(k.ms), Median(k.readerMs), Median(k.zlibMs), Median(k.ratios));
    std::printf("goal: the reader refuses a file at no more than 1.20 x zlib alone inflating its bytes to the\n"
                "limit, where that takes a millisecond or more (below, opening a file and the first buffers weigh most)\n");
    wxRemoveFile(smallPath);
    wxRemoveFile(largePath);
    wxRemoveFile(hostilePath);
    wxRemoveFile(copy);
    return 0;
}
