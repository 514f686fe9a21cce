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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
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
    wxRemoveFile(copy);
    return 0;
}
