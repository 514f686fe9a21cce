// Exports a generated data-log file (default 1,000,000 records of 16 values) to .xlsx and prints
// the time next to the time libxlsxwriter alone needs to write the same cells, and the peak
// memory after a tenth of the records and after all of them (it should stay flat).
// Usage: bench_dlog_export [records] [scratch folder] [rounds (5)]
#include "bench_dlog_file.h"

#include <xlsxwriter.h>

#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace dlogbench;

// libxlsxwriter alone writing the same sheets and cells from values computed in memory.
Times RunReference(const std::string& folder, uint32_t records) {
    std::string xlsx = folder + "/bench-ref.xlsx";
    CStopwatch watch;
    lxw_workbook_options opt = {};
    // In constant_memory mode libxlsxwriter keeps just the current row of a sheet and flushes it
    // to a temporary file once a later row is written. So each sheet below must be filled in
    // rising row order; a cell for an earlier row would be refused.
    opt.constant_memory = LXW_TRUE;
    opt.tmpdir = const_cast<char*>(folder.c_str());
    lxw_workbook* book = workbook_new_opt(xlsx.c_str(), &opt);
    // An empty Times stands for failure here; main recognises a failed run by its negative wall
    // time.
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
    // With 16 values this makes 17 rows of six cells, starting one blank row below the per-sheet
    // lines, which end at row 10 + sheets - 1.
    for (uint32_t v = 0; v <= kValues; ++v)
        for (lxw_col_t c = 0; c < 6; ++c) worksheet_write_string(info, 11 + sheets + v, c, "x", nullptr);

    // Runs on across the sheets, so record numbers continue from one sheet to the next and records
    // - counter is what is still to be written. The last sheet takes the remainder.
    uint32_t counter = 0;
    for (uint32_t k = 0; k < sheets; ++k) {
        std::snprintf(buf, sizeof buf, "sheet%u", k + 1);
        lxw_worksheet* ws = workbook_add_worksheet(book, buf);
        const uint32_t n = std::min(kDlogRecordsPerSheet, records - counter);
        worksheet_write_string(ws, 0, 0, "total records", nullptr);
        for (uint32_t row = 1; row <= 3; ++row)
            for (lxw_col_t c = 2; c < 2 + kValues; ++c) worksheet_write_string(ws, row, c, "VW100", nullptr);
        // Row 3 is still the current row after the loop above, so its first column can be filled
        // after the later ones.
        worksheet_write_string(ws, 3, 0, "Record idx", nullptr);
        for (uint32_t i = 0; i < n; ++i, ++counter) {
            const uint32_t row = kDlogFirstDataRow + i;
            int t[7];
            StampOf(counter, t);
            // The precision pads with zeros: 24, 1, 5, 8, 3, 9, 42 becomes "2024-01-05 08:03:09
            // 0042 ms". The newline becomes part of the cell text.
            std::snprintf(buf, sizeof buf, "20%.2d-%.2d-%.2d %.2d:%.2d:%.2d %.4d ms\n", t[0], t[1], t[2], t[3], t[4],
                          t[5], t[6]);
            worksheet_write_number(ws, row, 0, counter, nullptr);
            worksheet_write_string(ws, row, 1, buf, nullptr);
            for (int v = 0; v < kValues; ++v)
                worksheet_write_number(ws, row, lxw_col_t(2 + v), ValueOf(counter, v), nullptr);
        }
    }
    // Closing assembles the .xlsx from the sheets' temporary files and frees the workbook, so it
    // belongs inside the timed span. Deleting the result comes after the watch is read.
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
    // Text that is not a number parses as 0 and ends up here too. Ten is the least count that
    // leaves a record for the tenth-size runs.
    if (records < 10) records = 10;

    std::printf("data-log export: %u records of %d values (%u data sheets), scratch folder %s\n", records, kValues,
                DlogExportSheetCount(records), folder.c_str());
    const uint32_t tenth = records / 10;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    // The tenth-size runs happen once per side and supply the memory baseline; their times are not
    // reported.
    Run oursSmall = InChild([&] { return RunCoreExport(folder, tenth); });
    Run refSmall = InChild([&] { return RunReference(folder, tenth); });
    // The figures are medians over interleaved rounds.
    std::vector<double> oursWall, refWall, oursCpu, refCpu, wallRatio, cpuRatio;
    // Unlike the times, the peaks are the highest of all rounds, so one round with a larger
    // footprint shows.
    double oursPeak = 0, refPeak = 0;
    const auto pairs = InterleavedRounds(
        rounds, [&] { return InChild([&] { return RunCoreExport(folder, records); }); },
        [&] { return InChild([&] { return RunReference(folder, records); }); });
    if (pairs.empty()) {
        std::printf("a run failed\n");
        return 1;
    }
    for (const auto& [ours, ref] : pairs) {
        oursWall.push_back(ours.times.wall);
        refWall.push_back(ref.times.wall);
        oursCpu.push_back(ours.times.cpu);
        refCpu.push_back(ref.times.cpu);
        // Above 1 means our export was slower: 10.5 s against 10.0 s gives 1.05, the limit of the
        // goal.
        wallRatio.push_back(ours.times.wall / ref.times.wall);
        cpuRatio.push_back(ours.times.cpu / ref.times.cpu);
        oursPeak = std::max(oursPeak, ours.peakMegabytes);
        refPeak = std::max(refPeak, ref.peakMegabytes);
    }
    if (oursSmall.times.wall < 0 || refSmall.times.wall < 0) {
        std::printf("a run failed\n");
        return 1;
    }
    std::printf("  medians of %d interleaved rounds\n", rounds);
    // Each round's own ratio: the machine's speed can drift over a run, the pair within a round less.
    std::printf("  wall time ratio of each round:");
    for (double r : wallRatio) std::printf(" %.3f", r);
    std::printf("\n");
    // The ratio is the median of the rounds' ratios, not the quotient of the two medians beside
    // it. Times of 10, 12, 20 against 10, 10, 25 give ratios 1.0, 1.2, 0.8 and so 1.0, though the
    // medians are 12 and 10.
    std::printf("  wall time      ours %8.2f s   libxlsxwriter alone %8.2f s   ratio %.3f (goal <= 1.05)\n",
                MedianOf(oursWall), MedianOf(refWall), MedianOf(wallRatio));
    std::printf("  processor time ours %8.2f s   libxlsxwriter alone %8.2f s   ratio %.3f (goal <= 1.05)\n",
                MedianOf(oursCpu), MedianOf(refCpu), MedianOf(cpuRatio));
    std::printf("  peak memory %8u records: ours %6.1f MB   libxlsxwriter alone %6.1f MB\n", tenth,
                oursSmall.peakMegabytes, refSmall.peakMegabytes);
    std::printf("  peak memory %8u records: ours %6.1f MB   libxlsxwriter alone %6.1f MB\n", records, oursPeak,
                refPeak);
    // Highest full-size peak minus the single tenth-size peak, so 42 MB after 40 MB prints 2.0;
    // noise between runs can make it slightly negative.
    std::printf("  growth over ten times the records: ours %.1f MB, libxlsxwriter alone %.1f MB (goal: flat)\n",
                oursPeak - oursSmall.peakMegabytes, refPeak - refSmall.peakMegabytes);
    return 0;
}
