// Exports a generated data-log file (default 1,000,000 records of 16 values) through the viewer's
// export command (save dialog answered, progress dialog pulsed, worker thread reporting through
// the window's event queue) and prints its time next to the export core alone on the same file,
// and the peak memory after a tenth of the records and after all of them (it should stay flat).
// Needs an X display: run it under tests/support/own_display.sh or xvfb-run.
// Usage: bench_dlog_export_window [records] [scratch folder] [rounds (5)]
#include "bench_dlog_file.h"

#include "base/user_prompt.h"
#include "dlogtool/dlog_export.h"
#include "dlogtool/dlog_tool.h"
#include "dlogtool/ui/data_log_tool.h"
#include "dlogtool/ui/sd_file_frame.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace dlogbench;

// Answers the viewer's file choosers with fixed paths and keeps its messages.
class CBenchPrompt : public IUserPrompt {
public:
    CBenchPrompt(const wxString& open, const wxString& save) : open_(open), save_(save) {}
    void ShowError(const wxString& text, const wxString&) override { errors += text + "\n"; }
    void ShowMessage(const wxString& text, const wxString&) override { errors += text + "\n"; }
    bool AskOkCancel(const wxString&, const wxString&) override { return true; }
    bool AskYesNo(const wxString&, const wxString&) override { return true; }
    Answer AskYesNoCancel(const wxString&, const wxString&) override { return kNo; }
    wxString ChooseFileToOpen(const wxString&, const wxString&, const wxString&) override { return open_; }
    wxString ChooseFileToSave(const wxString&, const wxString&, const wxString&, const wxString&) override {
        return save_;
    }
    wxString errors;

private:
    wxString open_, save_;
};

// Processor time of the calling thread.
double ThreadCpu() {
    struct rusage ru;
    if (getrusage(RUSAGE_THREAD, &ru) != 0) return 0;
    return ru.ru_utime.tv_sec + ru.ru_stime.tv_sec + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

void Command(wxFrame* frame, int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    e.SetEventObject(frame);
    frame->ProcessWindowEvent(e);
}

// The export through the viewer's menu command, timed from the command to the worker's end as
// the window sees it.
Times RunWindowExport(const std::string& folder, uint32_t records) {
    std::string dlog = folder + "/bench.dlog", xlsx = folder + "/bench-window.xlsx";
    if (!WriteDlogFile(dlog, records)) return Times();
    int argc = 1;
    char arg0[] = "bench_dlog_export_window";
    char* argv[] = {arg0, nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return Times();
    }
    // The program's windows run inside its main loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    CBenchPrompt prompt(wxString::FromUTF8(dlog.c_str()), wxString::FromUTF8(xlsx.c_str()));
    SetUserPrompt(&prompt);
    sdfilefram* viewer = ShowDataLogTool(nullptr);
    Command(viewer, sdfilefram::ID_OPEN);
    Times t;
    if (TheDlogTool().IsLoaded()) {
        // The loop idles as the program's main loop does; a rare poll (each wake costs the window
        // thread an idle round) ends it with the export.
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!viewer->IsExporting()) loop.Exit();
        });
        const double threadCpu = ThreadCpu();
        CStopwatch watch;
        Command(viewer, sdfilefram::ID_EXPORT);
        poll.Start(250);
        if (viewer->IsExporting()) loop.Run();
        t = watch.Elapsed();
        t.windowThreadCpu = ThreadCpu() - threadCpu;
    }
    if (!prompt.errors.empty()) {
        std::fprintf(stderr, "export failed: %s\n", static_cast<const char*>(prompt.errors.utf8_str()));
        t = Times();
    }
    std::remove(dlog.c_str());
    std::remove(xlsx.c_str());
    // The child ends here; no need to take the toolkit down.
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t records = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 1000000u;
    std::string folder = argc > 2 ? argv[2] : "/tmp";
    if (records < 10) records = 10;
    std::printf("data-log export through the viewer: %u records of %d values (%u data sheets), scratch folder %s\n",
                records, kValues, DlogExportSheetCount(records), folder.c_str());
    std::fflush(stdout);  // the children inherit the buffer
    const uint32_t tenth = records / 10;
    // Each run in a child of its own, the toolkit started only there; interleaved rounds, each
    // side first in turn, and the medians over the rounds count, as the machine may be busy.
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    Run windowSmall = InChild([&] { return RunWindowExport(folder, tenth); });
    std::vector<double> windowWall, coreWall, windowCpu, coreCpu, threadCpu, wallRatio, cpuRatio, workerRatio;
    Run window, core;
    auto runCore = [&] {
        return InChild([&] {
            wxInitializer init;
            return RunCoreExport(folder, records);
        });
    };
    const auto pairs = InterleavedRounds(
        rounds, [&] { return InChild([&] { return RunWindowExport(folder, records); }); }, runCore);
    if (pairs.empty()) {
        std::printf("a run failed\n");
        return 1;
    }
    for (const auto& [w, c] : pairs) {
        windowWall.push_back(w.times.wall);
        coreWall.push_back(c.times.wall);
        windowCpu.push_back(w.times.cpu);
        coreCpu.push_back(c.times.cpu);
        threadCpu.push_back(w.times.windowThreadCpu);
        wallRatio.push_back(w.times.wall / c.times.wall);
        cpuRatio.push_back(w.times.cpu / c.times.cpu);
        workerRatio.push_back((w.times.cpu - w.times.windowThreadCpu) / c.times.cpu);
        if (w.peakMegabytes > window.peakMegabytes) window = w;
        if (c.peakMegabytes > core.peakMegabytes) core = c;
    }
    if (windowSmall.times.wall < 0) {
        std::printf("a run failed\n");
        return 1;
    }
    std::printf("  medians of %d interleaved rounds\n", rounds);
    std::printf("  wall time      window path %8.2f s   core alone %8.2f s   ratio %.3f (goal <= 1.10)\n",
                MedianOf(windowWall), MedianOf(coreWall), MedianOf(wallRatio));
    std::printf("  processor time window path %8.2f s   core alone %8.2f s   ratio %.3f (goal <= 1.10)\n",
                MedianOf(windowCpu), MedianOf(coreCpu), MedianOf(cpuRatio));
    std::printf("  of the window path's processor time, the window thread (progress dialog) took %.2f s; ratio of\n"
                "  the export worker to the core alone %.3f\n",
                MedianOf(threadCpu), MedianOf(workerRatio));
    std::printf("  peak memory through the window: %8u records %6.1f MB, %8u records %6.1f MB, growth %.1f MB (goal: flat)\n",
                tenth, windowSmall.peakMegabytes, records, window.peakMegabytes,
                window.peakMegabytes - windowSmall.peakMegabytes);
    std::printf("  peak memory of the core alone: %8u records %6.1f MB\n", records, core.peakMegabytes);
    return 0;
}
