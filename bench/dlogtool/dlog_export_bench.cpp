// Exports a generated data-log file (default 1,000,000 records of 16 values) to .xlsx and prints
// the time next to the time libxlsxwriter alone needs to write the same cells, and the peak
// memory after a tenth of the records and after all of them (it should stay flat).
// Usage: bench_dlog_export [records] [scratch folder]
#include "dlogtool/dlog_export.h"
#include "dlogtool/dlog_types.h"

#include <xlsxwriter.h>

#include <wx/init.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The file's layout: 6 × VB uint_16, 4 × AIW int_16, 4 × MD float, 2 × VD uint_32, with
// time stamps of date, time and milliseconds: 52-byte records.
struct Channel {
    uint8_t memory, type;
    uint16_t start, count;
};
const Channel kChannels[] = {{kDlogMemVB, kDlogUint16, 100, 6},
                             {kDlogMemAIW, kDlogInt16, 0, 4},
                             {kDlogMemMB, kDlogFloat, 20, 4},
                             {kDlogMemVB, kDlogUint32, 200, 2}};
const int kValues = 16;

int TypeOf(int v) { return v < 6 ? kDlogUint16 : v < 10 ? kDlogInt16 : v < 14 ? kDlogFloat : kDlogUint32; }

// Value v of record i, as the file stores it and as the reference writes it.
double ValueOf(uint32_t i, int v) {
    switch (TypeOf(v)) {
        case kDlogUint16: return double((i * 7u + unsigned(v)) & 0xFFFFu);
        case kDlogInt16: return double(int16_t(uint16_t(i * 3u - unsigned(v) * 1000u)));
        case kDlogFloat: return double(float(i % 100000) * 0.25f + float(v));
        default: return double(i * 100003u + unsigned(v));
    }
}

void StampOf(uint32_t i, int f[7]) {
    uint32_t s = i;
    f[6] = int(s % 1000);  // one record a millisecond apart … simple and varied enough
    s /= 1000;
    f[5] = int(s % 60);
    s /= 60;
    f[4] = int(s % 60);
    s /= 60;
    f[3] = int(s % 24);
    s /= 24;
    f[2] = int(1 + s % 28);
    f[1] = int(1 + (s / 28) % 12);
    f[0] = 24;
}

uint8_t Bcd(int v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }

bool WriteDlogFile(const std::string& path, uint32_t records) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint8_t h[113] = {};
    std::memcpy(h, "Zorva.Dlog", 10);
    h[10] = 2;
    h[11] = 6;
    h[12] = 4;
    h[14] = kDlogStampDateTimeMs;
    h[15] = 100;
    uint8_t x = 0;
    for (int c = 0; c < 4; ++c) {
        uint8_t* p = h + 17 + 6 * c;
        p[0] = kChannels[c].memory;
        p[1] = kChannels[c].type;
        p[2] = uint8_t(kChannels[c].start);
        p[3] = uint8_t(kChannels[c].start >> 8);
        p[4] = uint8_t(kChannels[c].count);
        p[5] = uint8_t(kChannels[c].count >> 8);
        for (int k = 0; k < 6; ++k) x ^= p[k];
    }
    h[13] = x;
    bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h;
    std::vector<uint8_t> rec(52);
    for (uint32_t i = 0; ok && i < records; ++i) {
        int t[7];
        StampOf(i, t);
        for (int k = 0; k < 6; ++k) rec[k] = Bcd(t[k]);
        rec[6] = Bcd(t[6] % 100);
        rec[7] = Bcd(t[6] / 100);
        uint8_t* p = rec.data() + 8;
        for (int v = 0; v < kValues; ++v) {
            double d = ValueOf(i, v);
            switch (TypeOf(v)) {
                case kDlogUint16:
                case kDlogInt16: {
                    uint16_t w = uint16_t(int32_t(d));
                    std::memcpy(p, &w, 2);
                    p += 2;
                    break;
                }
                case kDlogFloat: {
                    float fl = float(d);
                    std::memcpy(p, &fl, 4);
                    p += 4;
                    break;
                }
                default: {
                    uint32_t u = uint32_t(d);
                    std::memcpy(p, &u, 4);
                    p += 4;
                }
            }
        }
        ok = std::fwrite(rec.data(), 1, rec.size(), f) == rec.size();
    }
    return std::fclose(f) == 0 && ok;
}

// Wall and processor time of one export (the processor time is steadier on a busy machine).
struct Times {
    double wall = -1;
    double cpu = 0;
};

struct Run {
    Times times;
    double peakMegabytes = 0;
};

// Runs one export in a child process, so that each run's peak memory is its own.
template <typename F>
Run InChild(F fn) {
    int fds[2];
    if (pipe(fds) != 0) return Run();
    pid_t pid = fork();
    if (pid < 0) return Run();
    if (pid == 0) {
        close(fds[0]);
        Times t = fn();
        ssize_t w = write(fds[1], &t, sizeof t);
        _exit(w == sizeof t ? 0 : 1);
    }
    close(fds[1]);
    Run run;
    if (read(fds[0], &run.times, sizeof run.times) != sizeof run.times) run.times = Times();
    close(fds[0]);
    int status = 0;
    struct rusage ru;
    if (wait4(pid, &status, 0, &ru) == pid) run.peakMegabytes = ru.ru_maxrss / 1024.0;
    return run;
}

class CStopwatch {
public:
    CStopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(std::clock()) {}
    Times Elapsed() const {
        Times t;
        t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        t.cpu = double(std::clock() - cpu_) / CLOCKS_PER_SEC;
        return t;
    }

private:
    std::chrono::steady_clock::time_point wall_;
    std::clock_t cpu_;
};

// Our export of a freshly generated file; a negative wall time on failure.
Times RunExport(const std::string& folder, uint32_t records) {
    std::string dlog = folder + "/bench.dlog", xlsx = folder + "/bench-ours.xlsx";
    if (!WriteDlogFile(dlog, records)) return Times();
    DlogFileState file;
    if (!file.Open(wxString::FromUTF8(dlog.c_str())) || file.CheckDlogFileHeader() != kDlogCheckOk) return Times();
    DlogValueList values = BuildDlogValueList(file.Header());
    CDlogExportFormats formats;
    formats.BuildFormatRows(values);
    CStopwatch watch;
    wxString error;
    int rc = BuildWorkbook(wxString::FromUTF8(xlsx.c_str()), file, values, formats, nullptr, &error);
    Times t = watch.Elapsed();
    file.Close();
    std::remove(dlog.c_str());
    std::remove(xlsx.c_str());
    if (rc != kDlogExportOk) {
        std::fprintf(stderr, "export failed: %s\n", static_cast<const char*>(error.utf8_str()));
        return Times();
    }
    return t;
}

// libxlsxwriter alone writing the same sheets and cells from values computed in memory.
Times RunReference(const std::string& folder, uint32_t records) {
    std::string xlsx = folder + "/bench-ref.xlsx";
    CStopwatch watch;
    lxw_workbook_options opt = {};
    opt.constant_memory = LXW_TRUE;
    opt.tmpdir = const_cast<char*>(folder.c_str());
    lxw_workbook* book = workbook_new_opt(xlsx.c_str(), &opt);
    if (!book) return Times();
    const uint32_t sheets = DlogExportSheetCount(records);
    lxw_worksheet* info = workbook_add_worksheet(book, "info");
    worksheet_write_string(info, 0, 0, "note", nullptr);
    for (uint32_t r = 2; r <= 6; ++r) {
        worksheet_write_string(info, r, 0, "label:", nullptr);
        worksheet_write_number(info, r, 2, r, nullptr);
    }
    worksheet_write_number(info, 9, 2, sheets, nullptr);
    char buf[128];
    for (uint32_t k = 0; k < sheets; ++k) {
        worksheet_write_string(info, 10 + k, 0, "sheet records:", nullptr);
        worksheet_write_string(info, 10 + k, 1, "0 - 0", nullptr);
    }
    for (uint32_t v = 0; v <= kValues; ++v)
        for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(info, 11 + sheets + v, c, "x", nullptr);

    uint32_t counter = 0;
    for (uint32_t k = 0; k < sheets; ++k) {
        std::snprintf(buf, sizeof buf, "sheet%u", k + 1);
        lxw_worksheet* ws = workbook_add_worksheet(book, buf);
        const uint32_t n = std::min(kDlogRecordsPerSheet, records - counter);
        worksheet_write_string(ws, 0, 0, "total records", nullptr);
        for (uint32_t row = 1; row <= 3; ++row)
            for (lxw_col_t c = 2; c < 2 + kValues; ++c) worksheet_write_string(ws, row, c, "VW100", nullptr);
        worksheet_write_string(ws, 3, 0, "Record idx", nullptr);
        for (uint32_t i = 0; i < n; ++i, ++counter) {
            const uint32_t row = kDlogFirstDataRow + i;
            int t[7];
            StampOf(counter, t);
            std::snprintf(buf, sizeof buf, "20%.2d-%.2d-%.2d %.2d:%.2d:%.2d %.4d ms\n", t[0], t[1], t[2], t[3], t[4],
                          t[5], t[6]);
            worksheet_write_number(ws, row, 0, counter, nullptr);
            worksheet_write_string(ws, row, 1, buf, nullptr);
            for (int v = 0; v < kValues; ++v)
                worksheet_write_number(ws, row, lxw_col_t(2 + v), ValueOf(counter, v), nullptr);
        }
    }
    lxw_error e = workbook_close(book);
    Times t = watch.Elapsed();
    std::remove(xlsx.c_str());
    return e == LXW_NO_ERROR ? t : Times();
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer init;
    uint32_t records = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 1000000u;
    std::string folder = argc > 2 ? argv[2] : "/tmp";
    if (records < 10) records = 10;

    std::printf("data-log export: %u records of %d values (%u data sheets), scratch folder %s\n", records, kValues,
                DlogExportSheetCount(records), folder.c_str());
    const uint32_t tenth = records / 10;
    Run oursSmall = InChild([&] { return RunExport(folder, tenth); });
    Run ours = InChild([&] { return RunExport(folder, records); });
    Run refSmall = InChild([&] { return RunReference(folder, tenth); });
    Run ref = InChild([&] { return RunReference(folder, records); });
    if (oursSmall.times.wall < 0 || ours.times.wall < 0 || refSmall.times.wall < 0 || ref.times.wall < 0) {
        std::printf("a run failed\n");
        return 1;
    }
    std::printf("  wall time      ours %8.2f s   libxlsxwriter alone %8.2f s   ratio %.2f (goal <= 1.30)\n",
                ours.times.wall, ref.times.wall, ours.times.wall / ref.times.wall);
    std::printf("  processor time ours %8.2f s   libxlsxwriter alone %8.2f s   ratio %.2f (goal <= 1.30)\n",
                ours.times.cpu, ref.times.cpu, ours.times.cpu / ref.times.cpu);
    std::printf("  peak memory %8u records: ours %6.1f MB   libxlsxwriter alone %6.1f MB\n", tenth,
                oursSmall.peakMegabytes, refSmall.peakMegabytes);
    std::printf("  peak memory %8u records: ours %6.1f MB   libxlsxwriter alone %6.1f MB\n", records,
                ours.peakMegabytes, ref.peakMegabytes);
    std::printf("  growth over ten times the records: ours %.1f MB, libxlsxwriter alone %.1f MB (goal: flat)\n",
                ours.peakMegabytes - oursSmall.peakMegabytes, ref.peakMegabytes - refSmall.peakMegabytes);
    return 0;
}
