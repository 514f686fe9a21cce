// Saves and loads a project of 2,000 networks of mixed instructions and prints the times next to
// what zlib alone needs to compress and inflate the same payload. Goal: save + load within twice
// zlib alone.
#include "model/comment_box.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/instruction_table.h"
#include "model/ladder_doc.h"
#include "model/ladder_manager.h"
#include "model/project_file.h"
#include "model/rung.h"
#include "model/symbol_tab_mrg.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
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

double Best(int runs, const std::function<double()>& fn) {
    double best = 1e18;
    for (int i = 0; i < runs; ++i) best = std::min(best, fn());
    return best;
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

    const int kRuns = 5;
    double saveMs = Best(kRuns, [&] {
        doc.SetModified(true);
        auto t0 = Clock::now();
        doc.OnSaveDocument(path);
        return Ms(t0, Clock::now());
    });
    wxCopyFile(path, copy);
    double loadMs = Best(kRuns, [&] {
        CLadderDoc other;
        host.doc = &other;
        auto t0 = Clock::now();
        bool ok = other.OnOpenDocument(copy);
        double ms = Ms(t0, Clock::now());
        if (!ok) std::fprintf(stderr, "load failed\n");
        host.doc = &doc;
        return ms;
    });

    // zlib alone: gzip deflate at the default level and inflate of the same payload.
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(payload.size())) + 64);
    size_t packedSize = 0;
    double deflateMs = Best(kRuns, [&] {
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
    });
    std::vector<uint8_t> back(payload.size());
    double inflateMs = Best(kRuns, [&] {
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
    });

    // Where the time goes: encoding the payload, and reading the file with its inflate.
    double encodeMs = Best(kRuns, [&] {
        ByteVector p;
        auto t0 = Clock::now();
        doc.WritePayload(&p);
        return Ms(t0, Clock::now());
    });
    double fileReadMs = Best(kRuns, [&] {
        ByteVector p;
        auto t0 = Clock::now();
        ReadProjectFile(copy, &p);
        return Ms(t0, Clock::now());
    });

    const double ours = saveMs + loadMs, zlibAlone = deflateMs + inflateMs;
    std::printf("project: %d networks, payload %zu bytes, file %zu bytes\n", kNetworks, payload.size(), packedSize + 22);
    std::printf("save          %8.2f ms   (zlib deflate alone %8.2f ms)\n", saveMs, deflateMs);
    std::printf("load          %8.2f ms   (zlib inflate alone %8.2f ms)\n", loadMs, inflateMs);
    std::printf("  of which: payload encoding %.2f ms; file read and inflate %.2f ms, so decoding the\n"
                "  blocks, networks and symbols takes about %.2f ms\n",
                encodeMs, fileReadMs, loadMs - fileReadMs);
    std::printf("save + load   %8.2f ms   zlib alone %8.2f ms   ratio %.2f (goal <= 2.00)\n", ours, zlibAlone,
                ours / zlibAlone);
    wxRemoveFile(path);
    wxRemoveFile(copy);
    return 0;
}
