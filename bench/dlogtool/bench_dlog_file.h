// The benchmark's data-log file and its measuring tools, shared by the export benchmarks: a
// generated file of 16 values per record, runs in child processes (each with its own peak
// memory), a stopwatch of wall and processor time, and the export core run alone.
#pragma once

#include "dlogtool/dlog_export.h"
#include "dlogtool/dlog_types.h"

#include <wx/string.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dlogbench {

// The median of the values (the upper one of an even count).
inline double MedianOf(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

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

inline int TypeOf(int v) { return v < 6 ? kDlogUint16 : v < 10 ? kDlogInt16 : v < 14 ? kDlogFloat : kDlogUint32; }

// Value v of record i, as the file stores it and as the reference writes it.
inline double ValueOf(uint32_t i, int v) {
    switch (TypeOf(v)) {
        case kDlogUint16: return double((i * 7u + unsigned(v)) & 0xFFFFu);
        case kDlogInt16: return double(int16_t(uint16_t(i * 3u - unsigned(v) * 1000u)));
        case kDlogFloat: return double(float(i % 100000) * 0.25f + float(v));
        default: return double(i * 100003u + unsigned(v));
    }
}

inline void StampOf(uint32_t i, int f[7]) {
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

inline uint8_t Bcd(int v) { return uint8_t(((v / 10) % 10) << 4 | (v % 10)); }

inline bool WriteDlogFile(const std::string& path, uint32_t records) {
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
    double windowThreadCpu = 0;  // the part of cpu spent on the window thread, where there is one
};

struct Run {
    Times times;
    double peakMegabytes = 0;
};

// Runs one export in a child process, so that each run's peak memory is its own.
template <typename F>
inline Run InChild(F fn) {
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
inline Times RunCoreExport(const std::string& folder, uint32_t records) {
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

// Rounds of two runs, each side first in turn, so that a busy moment of the machine weighs on both
// alike; empty when a run fails.
template <class A, class B>
std::vector<std::pair<Run, Run>> InterleavedRounds(int rounds, A runA, B runB) {
    std::vector<std::pair<Run, Run>> out;
    for (int round = 0; round < rounds; ++round) {
        Run a, b;
        if (round % 2 == 0) {
            a = runA();
            b = runB();
        } else {
            b = runB();
            a = runA();
        }
        if (a.times.wall < 0 || b.times.wall < 0) return {};
        out.emplace_back(a, b);
    }
    return out;
}

}  // namespace dlogbench
