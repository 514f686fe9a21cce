// Compiles generated projects of 500, 2,000 and 8,000 networks (contacts, compares, boxes,
// output branches, counters and parallel meshes up to 32 x 32) and prints the time per network:
// the single-block compile without code, and the project compile with 8051 and word code.
// Usage: bench_compiler [dense]  (dense: only the dense case)
// Reference: the cost per network of the largest project stays within 1.3 x the smallest.
// Then the dense case: 128 networks of 32 rows x 31 contacts meshed at every column (126,976
// contacts) compiled to both code families, with the median processor time of five runs per contact, the peak memory
// the compile adds and a checksum of the images (it must not change when the compiler does).
#include <algorithm>
#include <cstdint>
#include <sys/resource.h>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/code_generator.h"
#include "compiler/compile_pipeline.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/rung.h"
#include "network_notation.h"

namespace {

class BenchHost : public IProjectHost {
public:
    int GetCpuType() const override { return cpuType; }
    CLadderDoc* GetDocument() const override { return document; }
    int cpuType = 3;
    CLadderDoc* document = nullptr;
};

std::string Bit(const char* area, int n) { return std::string(area) + std::to_string(n / 8 % 16) + "." + std::to_string(n % 8); }

// A mesh of rows x cols contacts joined at every column, ending in one coil.
comptest::Picture Mesh(int rows, int cols, int seed) {
    comptest::Picture p;
    for (int r = 0; r < rows; ++r) {
        std::string row;
        for (int c = 0; c < cols; ++c) row += (r > 0 && c > 0 ? "^" : "") + Bit("I", seed + r * 3 + c) + " ";
        row += r == 0 ? "(" + Bit("Q", seed) + ")" : (r > 0 ? "^." : ".");
        p.push_back(row);
    }
    return p;
}

// The i-th network of every generated project; the mix repeats every 50 networks.
comptest::Picture NetworkPicture(int i) {
    const std::string a = Bit("I", i), b = Bit("I", i + 1), c = Bit("M", i + 2), q = Bit("Q", i), r = Bit("Q", i + 1);
    const std::string vb = "VB" + std::to_string(i % 1000);
    switch (i % 50) {
    case 0: {
        const int n = 4 + 3 * ((i / 50) % 10);  // meshes from 4 x 4 to 31 x 31, every 500 networks
        return Mesh(n, n, i);
    }
    case 1: return {a + " /" + b + " (" + q + ")", c + " ^. ^."};
    case 2: return {"k29:" + vb + ",5 k176:" + vb + ",VB2000"};
    case 3: return {a + " " + b + " (" + q + ")", ". ^" + c + " (" + r + ")", ". ^/" + a + " (" + Bit("Q", i + 2) + ")"};
    case 4: return {a + " k86:C" + std::to_string(i % 128) + ",10", b + " #"};
    case 5: return {a + " " + b + " - (" + q + ")", c + " ^/" + a + " ^. ."};
    case 6: return {"k35:VW0,100 k125:VW0,1,VW2"};
    case 7: return {a + " k93:T" + std::to_string(i % 128) + ",50"};
    default: return {a + " " + b + " " + c + " (" + q + ")", "/" + c + " ^. ^. ^."};
    }
}

void Fill(CLadderDoc& doc, int networks) {
    CladderManager* manager = doc.GetLadderManager();
    for (const CladderInfoList* list : {&manager->Subroutines(), &manager->Interrupts()})
        while (!list->empty()) manager->DeleteBlock(list->front().get());
    CLadder* ladder = manager->FindBlock(kBlockMain, 0)->GetLadder();
    while (ladder->GetRungCount() > 0) ladder->DeleteRung(ladder->GetRung(0));
    for (int i = 0; i < networks; ++i) comptest::AppendRung(*ladder, NetworkPicture(i));
}

// Processor time of this process: the machine is shared, so wall time would measure the others.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// FNV-1a over both images.
uint64_t ImageChecksum() {
    uint64_t h = 1469598103934665603ull;
    for (const ByteArray* image : {&GetProgramImage(), &GetParameterImage()})
        for (uint8_t b : image->GetBytes()) h = (h ^ b) * 1099511628211ull;
    return h;
}

// The images of the dense project as this compiler made them when the case was added.
const uint64_t kDenseChecksum[2] = {0x6ceb7d67815fc4e9ull, 0x7e6cf0d51acdac34ull};

int DenseCase() {
    const int kNetworks = 128, kRows = 32, kCols = 31;
    const double contacts = double(kNetworks) * kRows * kCols;
    int failures = 0;
    std::printf("\n%d networks of %d x %d contacts (%.0f contacts)\n", kNetworks, kRows, kCols, contacts);
    for (int m = 0; m < 2; ++m) {
        BenchHost host;
        ModelServices services;
        services.project = &host;
        CScopedModelServices scoped(services);
        CLadderDoc doc;
        doc.OnNewDocument();
        host.document = &doc;
        host.cpuType = m == 0 ? 0 : 3;
        doc.SetCpuType(host.cpuType);
        Fill(doc, 0);
        CLadder* ladder = doc.GetLadderManager()->FindBlock(kBlockMain, 0)->GetLadder();
        for (int i = 0; i < kNetworks; ++i) comptest::AppendRung(*ladder, Mesh(kRows, kCols, i));
        const double before = PeakMegabytes();
        std::vector<double> runs;
        bool ok = true;
        for (int k = 0; k < 5; ++k) {
            const double start = CpuSeconds();
            ok = CompileProject(doc) && ok;
            GetCodeGenerator().FinishImage();
            runs.push_back(CpuSeconds() - start);
        }
        std::sort(runs.begin(), runs.end());
        const double best = runs[runs.size() / 2];  // the median of the runs
        const uint64_t sum = ImageChecksum();
        const bool same = kDenseChecksum[m] == 0 || kDenseChecksum[m] == sum;
        failures += ok && same ? 0 : 1;
        std::printf("  %-12s %8.1f ms %6.2f us per contact (goal <= 2)  peak memory added %6.1f MB  images %016llx%s%s\n",
                    m == 0 ? "8051 code" : "word code", best * 1e3, best / contacts * 1e6, PeakMegabytes() - before,
                    static_cast<unsigned long long>(sum), ok ? "" : "  (compile failed)",
                    same ? "" : "  (IMAGES DIFFER from the recorded ones)");
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "dense") return DenseCase() == 0 ? 0 : 1;
    const int sizes[] = {500, 2000, 8000};
    const char* modes[] = {"block, no code", "project, 8051 code", "project, word code"};
    double perNetwork[3][3] = {};
    BenchHost host;
    ModelServices services;
    services.project = &host;
    CScopedModelServices scoped(services);
    std::printf("%-8s %-20s %10s %14s\n", "networks", "compile", "cpu ms", "us per network");
    for (int s = 0; s < 3; ++s) {
        for (int m = 0; m < 3; ++m) {
            CLadderDoc doc;
            doc.OnNewDocument();
            host.document = &doc;
            host.cpuType = m == 1 ? 0 : 3;
            doc.SetCpuType(host.cpuType);
            Fill(doc, sizes[s]);
            CladderInfo* main = doc.GetLadderManager()->FindBlock(kBlockMain, 0);
            // Best of a few runs.
            const int repeats = sizes[s] <= 500 ? 7 : sizes[s] <= 2000 ? 3 : 2;
            double best = 1e9;
            bool ok = true;
            int finish = kFinishOk;
            for (int k = 0; k < repeats; ++k) {
                const double start = CpuSeconds();
                if (m == 0) {
                    ok = CompileCurrentBlock(*main);
                } else {
                    ok = CompileProject(doc);
                    finish = GetCodeGenerator().FinishImage();
                }
                best = std::min(best, CpuSeconds() - start);
            }
            perNetwork[m][s] = best / sizes[s];
            std::printf("%-8d %-20s %10.1f %14.1f%s%s\n", sizes[s], modes[m], best * 1e3, perNetwork[m][s] * 1e6,
                        ok ? "" : "  (compile failed)",
                        m > 0 && finish != kFinishOk ? "  (image too large for the controller)" : "");
            host.document = nullptr;
        }
    }
    std::printf("\nper-network cost of 8000 against 500 networks (reference: at most 1.30)\n");
    for (int m = 0; m < 3; ++m) std::printf("  %-20s %.2f\n", modes[m], perNetwork[m][2] / perNetwork[m][0]);
    return DenseCase() == 0 ? 0 : 1;
}
