// Project commands of the main window.
#include "ide/commands/project_commands.h"

#include "base/app_folders.h"
#include "base/atomic_file.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "compiler/byte_array.h"
#include "compiler/code_generator.h"
#include "compiler/compile_error.h"
#include "compiler/compile_pipeline.h"
#include "gui/core/command_ids.h"
#include "gui/core/tool_launch.h"
#include "ide/commands/command_host.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "model/ladder_src_mrg.h"
#include "model/project_header.h"
#include "model/symbol_tab_mrg.h"
#include "model/system_block.h"
#include "transfer/image_pack.h"

#include <wx/file.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries out the project commands: making, opening, closing, saving and compiling a project,
// editing its data and exporting its memory map. Windows, most dialogs and reports are reached
// through host_, which also holds the current document. Opening goes through OpenDocument, then
// CheckProjectPassword, then ShowProject; a failed read or a refused password ends in EndProject,
// which closing uses too. The export packs the source, compiles and finishes the image before it
// reads the image buffers, then writes the raw files and last the packs built from the same bytes.
const char kOpenFilter[] = " Rungsmith文件(*.rgx)|*.rgx|老版本Rungsmith文件(*.prj)|*.prj";

// Each 16-bit word with its two bytes swapped; a trailing odd byte stays.
ByteVector SwapWords(const ByteVector& bytes) {
    ByteVector out(bytes);
    // Testing i + 1 against the size keeps the last pair inside the buffer and needs no
    // subtraction, which would wrap on an empty one. Bytes 01 02 03 04 05 become 02 01 04 03 05.
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        std::swap(out[i], out[i + 1]);
    return out;
}

// The default limit is the largest size_t, so the whole array is copied; a limit above the array's
// count does no harm, as the smaller of the two is taken.
ByteVector ArrayBytes(const ByteArray& array, size_t limit = static_cast<size_t>(-1)) {
    ByteVector out;
    const size_t n = std::min(static_cast<size_t>(array.GetCount()), limit);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(array[i]);
    return out;
}

// True only when opening, writing and committing all succeed. The chain stops at the first
// failure, so Commit is not reached after a failed write.
bool WriteRaw(const wxString& folder, const wxString& name, const ByteVector& bytes) {
    CAtomicFile file;
    return file.Open(wxFileName(folder, name).GetFullPath()) && file.Write(bytes.data(), bytes.size()) &&
           file.Commit();
}

// The project's pack and its three ROM packs, as an export names them.
enum { kPlcPack, kRomWithProgram, kRomFirmware, kRomMerged };
// The order must match the enum above, since callers index the result with it. With the base name
// "Press" the ROM packs are Rom_Press.rom, Rom_Firmware.rom and Rom_Press_Merged.rom; the firmware
// pack's name has no project part, so projects exported into one folder share it.
std::vector<wxString> PackPaths(const wxString& plcPack, const wxString& folder, const wxString& base) {
    return {plcPack, wxFileName(folder, "Rom_" + base + ".rom").GetFullPath(),
            wxFileName(folder, "Rom_Firmware.rom").GetFullPath(),
            wxFileName(folder, "Rom_" + base + "_Merged.rom").GetFullPath()};
}

wxString JoinNames(const std::vector<wxString>& names) {
    wxString text;
    for (const wxString& name : names)
        text << (text.empty() ? "" : ", ") << name;
    return text;
}

// Drops the folders and keeps names with their extensions, for messages where the folder adds
// nothing.
wxString FileNames(const std::vector<wxString>& paths) {
    std::vector<wxString> names;
    for (const wxString& path : paths)
        names.push_back(wxFileName(path).GetFullName());
    return JoinNames(names);
}

// The lines that tell which packs of an earlier export were removed, or could not be, each
// starting with a line break; empty when there were none.
wxString StalePackLines(const std::vector<wxString>& removed, const std::vector<wxString>& kept) {
    // The names are passed twice because each message holds an English and a Chinese half with its
    // own placeholder. Packs that stayed are listed with their full paths, so that the user can
    // find them; removed ones by file name alone.
    wxString lines;
    if (!removed.empty())
        lines << "\n"
              << wxString::Format(U8("Removed the old image packs that this export could not make: %s\n"
                                     "已删除本次导出未能生成的旧映像包：%s"),
                                  FileNames(removed), FileNames(removed));
    if (!kept.empty())
        lines << "\n"
              << wxString::Format(U8("Could not remove the old image packs %s: they are not from this export, do "
                                     "not use them.\n无法删除旧映像包 %s，它们不是本次导出的结果，请勿使用。"),
                                  JoinNames(kept), JoinNames(kept));
    return lines;
}

// The raw files of a memory map, in the order an export writes them.
const char* const kRawFiles[] = {"MenMapMake_Parm.Bin", "MenMapMake_ParmINV.Bin", "MenMapMake_PrgAndSrc.Bin",
                                 "MenMapMake_PrgAndSrcINV.Bin"};
constexpr size_t kRawFileCount = sizeof kRawFiles / sizeof kRawFiles[0];

// What a raw write that stopped at the file failed left in the folder: the files written before it
// are this export's, and those after it that are there still hold what an earlier export wrote, so
// parameters and program of two exports may stand side by side.
wxString RawWriteFailure(const wxString& folder, size_t failed) {
    // The index must be below kRawFileCount, as it names the failed file. With failed = 2, files 0
    // and 1 are listed as written, and files 2 and 3 as earlier ones if they exist: the failed
    // file itself is tested too, since an old copy of it may still be there.
    std::vector<wxString> written, earlier;
    for (size_t i = 0; i < kRawFileCount; ++i) {
        if (i < failed)
            written.push_back(kRawFiles[i]);
        else if (wxFileName::FileExists(wxFileName(folder, kRawFiles[i]).GetFullPath()))
            earlier.push_back(kRawFiles[i]);
    }
    const wxString name = kRawFiles[failed];
    wxString text = wxString::Format(U8("Could not write the file %s into the folder %s: the export stopped "
                                        "there.\n无法将文件 %s 写入文件夹 %s，导出在此中止。"),
                                     name, folder, name, folder);
    if (!written.empty())
        text << "\n"
             << wxString::Format(U8("Written by this export: %s\n本次导出已写入：%s"), JoinNames(written),
                                 JoinNames(written));
    if (!earlier.empty())
        text << "\n"
             << wxString::Format(U8("Left from an earlier export, not written by this one, do not use them: %s\n"
                                    "以下文件是以前导出留下的，不是本次导出写入的，请勿使用：%s"),
                                 JoinNames(earlier), JoinNames(earlier));
    return text;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Its order is also the order in which the firmware files are handed to the ROM packs.
const std::vector<wxString>& FirmwareImageFiles() {
    static const std::vector<wxString> files = {"PlcBoot.image", "PlcKernel.image"};
    return files;
}

// Works out the pack names without writing anything, for an export that fails before its packs are
// begun. Type, project path and folder are set as in WriteMemoryMapPacks, so that both arrive at
// the same names. An empty result means the name could not be made, and the caller then removes
// nothing.
std::vector<wxString> MemoryMapPackPaths(const wxString& projectPath, const wxString& folder) {
    InDataPack in;
    in.typedesc = "image_Plc";
    in.sourcePath = projectPath;
    in.outputFolder = folder;
    PackDescription description;
    if (!MakeImagePackPath(&in, &description))
        return {};
    return PackPaths(in.outputPath, folder, description.packName);
}

void RemoveStalePacks(const std::vector<wxString>& packs, std::vector<wxString>* removed, std::vector<wxString>* kept) {
    for (const wxString& path : packs) {
        const wxCharBuffer name = path.fn_str();
        // A path that cannot be converted to the file system's encoding gives a null name; it is
        // passed over and appears in neither list.
        if (name.data() == nullptr)
            continue;
        // Whatever is in a pack's place counts, not only a file: a folder or a link there is no
        // pack of this export either.
        struct stat entry;
        // lstat looks at a link itself, so a link whose target is gone still counts as present.
        // Only "nothing there" skips the path: on another error, such as a folder that may not be
        // searched, the unlink below is still tried, and its failure puts the path among the kept
        // ones.
        if (lstat(name.data(), &entry) != 0 && (errno == ENOENT || errno == ENOTDIR))
            continue;
        // Unlinked, never taken as a folder and emptied: a folder in a pack's place may hold the
        // user's files, and is named as not removed. A failure is told in the export's own
        // message, not by the log.
        if (unlink(name.data()) == 0)
            removed->push_back(path);
        else
            kept->push_back(path);
    }
}

// Writes the project's own pack first, then up to three ROM packs that also need the firmware
// files. Faulty firmware does not set failed: it is recorded in its own list and the project's
// pack stands. A pack that cannot be named or written does set it, with failedPack left empty when
// there is no path to blame.
MemoryMapPacks WriteMemoryMapPacks(const wxString& projectPath, const wxString& folder,
                                   const ByteVector& programAndSource, const ByteVector& parameters,
                                   const wxString& firmwareFolder) {
    MemoryMapPacks result;
    InDataPack in;
    in.typedesc = "image_Plc";
    // The parts hold pointers into the caller's two vectors, so both must stay unchanged until the
    // last pack is written.
    in.parts = {{"prg", programAndSource.data(), programAndSource.size()},
                {"param", parameters.data(), parameters.size()}};
    in.sourcePath = projectPath;
    in.outputFolder = folder;
    PackDescription description;
    if (!MakeImagePackPath(&in, &description)) {
        result.failed = true;
        return result;
    }
    // The folder holds one export: a pack this one does not make (its firmware is missing or bad,
    // or its write failed) is not left from an earlier export of another build of the program.
    const std::vector<wxString> packs = PackPaths(in.outputPath, folder, description.packName);
    std::vector<bool> made(packs.size(), false);
    // Every exit from here on goes through finish, which removes whatever lies at the path of a
    // pack not marked as made. A pack must therefore be marked right after its write succeeds, or
    // this export would delete its own result.
    const auto finish = [&] {
        std::vector<wxString> unmade;
        for (size_t i = 0; i < packs.size(); ++i)
            if (!made[i])
                unmade.push_back(packs[i]);
        RemoveStalePacks(unmade, &result.removedPacks, &result.stalePacksKept);
        return result;
    };
    if (!WriteImagePack(in.outputPath, description)) {
        result.failed = true;
        result.failedPack = in.outputPath;
        return finish();
    }
    made[kPlcPack] = true;
    result.plcPack = in.outputPath;

    // Each firmware file is checked first, so that a wrong one is named rather than taken for a
    // folder that cannot be written.
    wxString list;
    size_t parts = 0;
    // The loop goes on after a bad file, so that one run names every firmware file that is
    // missing, unreadable or of the wrong kind.
    for (const wxString& name : FirmwareImageFiles()) {
        const wxString path = wxFileName(firmwareFolder, name).GetFullPath();
        size_t count = 0;
        if (!wxFileName::FileExists(path)) {
            result.missingFirmware.push_back(name);
        } else {
            switch (CheckSingleImagePack(path, &count)) {
            case SinglePackCheck::Ok: break;
            case SinglePackCheck::Unreadable: result.unreadableFirmware.push_back(path); break;
            case SinglePackCheck::NotASinglePack: result.badFirmware.push_back(path); break;
            }
        }
        // The sum is used only when all firmware files passed, because the test after the loop
        // returns first otherwise.
        parts += count;
        list << (list.empty() ? "" : ";") << name;
    }
    if (!result.missingFirmware.empty() || !result.unreadableFirmware.empty() || !result.badFirmware.empty())
        return finish();
    // The project adds two parts, program and parameters, so the firmware may hold at most
    // kMaxPackParts - 2. The count is stored only when it is too high; a value above zero is what
    // makes ExportMemoryMap report it.
    if (parts + in.parts.size() > kMaxPackParts) {
        result.firmwareParts = parts;
        return finish();
    }
    const wxString base = description.packName;
    ImagePackJob withProgram, alone;
    // Both jobs take the same firmware list, "PlcBoot.image;PlcKernel.image", and differ in the
    // output name. The project's parts come in only at the write, where the first job is given the
    // description and the second a null pointer.
    const wxString withProgramPath =
        MakeImagePack("image_Rom,Rom_" + base + ".rom", list, folder, firmwareFolder, &withProgram);
    const wxString alonePath = MakeImagePack("image_Rom,Rom_Firmware.rom", list, folder, firmwareFolder, &alone);
    const wxString& mergedPath = packs[kRomMerged];
    if (withProgramPath.empty() || alonePath.empty()) {
        result.failed = true;
        return finish();
    }
    if (!WriteImagePackFromPacks(withProgramPath, withProgram, &description)) {
        result.failedPack = withProgramPath;
    } else {
        made[kRomWithProgram] = true;
        // The writes are nested so that the first failure stops the rest and failedPack names
        // exactly that one. The order matters as well: the merged pack is made from the firmware
        // pack at alonePath, which must exist by then.
        if (!WriteImagePackFromPacks(alonePath, alone, nullptr)) {
            result.failedPack = alonePath;
        } else {
            made[kRomFirmware] = true;
            if (!MergeImagePack(mergedPath, alonePath, &description))
                result.failedPack = mergedPath;
            else
                made[kRomMerged] = true;
        }
    }
    if (!result.failedPack.empty()) {
        result.failed = true;
        return finish();
    }
    // Filled only when all three ROM packs were written. After a partial failure the list stays
    // empty, though packs already marked as made remain in the folder.
    result.romPacks = {withProgramPath, alonePath, mergedPath};
    return finish();
}

void ProjectCommands::NewProject() {
    CCommandBusy busy(host_);
    int cpuType = 0;
    // Asked before the document is created, so cancelling leaves the current project as it was.
    if (!host_.AskNewProjectType(&cpuType))
        return;
    CLadderDoc& doc = host_.CreateDocument();
    if (!doc.OnNewDocument())
        return;
    host_.SetControllerType(cpuType);
    doc.Header().cpuType = cpuType;  // set directly: a new project is not modified by it
    doc.SetCpuType(cpuType);
    doc.SetModified(false);
    host_.CloseWelcome();
    doc.ResetOnlineData();
    // The document leaves the tables to its caller: the system table and user table 1.
    if (CSymbolTabMrg* symbols = doc.GetSymbolTabMrg())
        symbols->Reset();
    doc.SetHasFile(false);
    ShowProject();
}

// The shared last step of a new, opened or recent project. The trees are rebuilt from the document
// that is now current, and the focus is set last, after the windows that could take it have been
// closed or filled.
void ProjectCommands::ShowProject() {
    host_.CloseWelcome();
    host_.RebuildTrees();
    CLadderDoc* doc = host_.GetDocument();
    if (doc && doc->GetLadderManager())
        doc->GetLadderManager()->ShowAllInLadderView(nullptr);
    // A project opened or made from the keyboard goes on from the keyboard.
    host_.FocusLadderView();
}

void ProjectCommands::Open() {
    const wxString path = UserPrompt().ChooseFileToOpen(U8("打开Rungsmith文件"), wxString(), U8(kOpenFilter));
    if (!path.empty())
        OpenProject(path);
}

bool ProjectCommands::OpenProject(const wxString& given) {
    if (given.empty())
        return false;
    // A relative path (a command line's) names another file, or none, once the program starts in
    // another folder: the project and the recent list keep it absolute.
    wxFileName name(given);
    name.MakeAbsolute();
    const wxString path = name.GetFullPath();
    if (OpenDocument(path) != OpenResult::Opened)
        return false;
    // The document is already loaded here, since its password is read from it. A refusal has ended
    // the project by the time this returns, and the path does not enter the recent list.
    if (!CheckProjectPassword())
        return false;
    host_.AddRecentProject(path);
    ShowProject();
    return true;
}

// Tells apart three outcomes that callers treat differently. Kept means the user cancelled the
// save question and the open project stays; Failed means the new file could not be read and no
// project is left; Opened still has the password check ahead of it.
ProjectCommands::OpenResult ProjectCommands::OpenDocument(const wxString& path) {
    // Asked here, so that a failed read below always means the open project is gone.
    if (CLadderDoc* open = host_.GetDocument(); open && !open->OnSaveModified())
        return OpenResult::Kept;
    if (host_.CreateDocument().OnOpenDocument(path))
        return OpenResult::Opened;
    EndProject(ProjectEnd::OpenFailed);
    return OpenResult::Failed;
}

// True for a project without a password. Otherwise the answer must match exactly, including case.
// Cancelling or answering with nothing ends the project without a message; only a wrong, non-empty
// answer is told to the user.
bool ProjectCommands::CheckProjectPassword() {
    CLadderDoc* doc = host_.GetDocument();
    if (!doc || doc->GetPassword().empty())
        return true;
    wxString answer;
    const bool given = host_.AskPassword(U8("该工程有密码保护，输入密码:"), U8("密码输入 Password entry dialog"), &answer);
    if (given && !answer.empty() && answer == doc->GetPassword()) {
        answer.Clear();
        return true;
    }
    if (given && !answer.empty())
        UserPrompt().ShowMessage(
            U8("你所提供的密码不正确。请检查CAPS LOCK键的状态，并确定使用了正确的大小写。"), "Rungsmith Studio");
    answer.Clear();
    EndProject(ProjectEnd::Refused);
    return false;
}

void ProjectCommands::Close() { EndProject(ProjectEnd::Close); }

// Only Close asks about unsaved changes, and it does so before anything is touched, so a cancel
// leaves monitoring and windows running. Monitoring is stopped before the document is closed and
// deleted. On Exit the steps that close the configuration view and bring up the welcome page are
// skipped. False means the project was not ended.
bool ProjectCommands::EndProject(ProjectEnd why) {
    CLadderDoc* doc = host_.GetDocument();
    if (doc && why == ProjectEnd::Close && !doc->OnSaveModified())
        return false;
    if (host_.IsDebugging()) {
        host_.SetDebugging(false);
        host_.SetDrawKitMonitoring(false);
        host_.StopMonitorThread();
    }
    if (why != ProjectEnd::Exit)
        host_.CloseIOConfigView();
    if (doc) {
        if (why != ProjectEnd::Close)
            doc->SetModified(false);  // refused, failed or already asked: nothing to save
        // A refusal here comes after monitoring has stopped, but the document is kept and the
        // title, status and trees are left alone.
        if (!doc->Close())
            return false;
        host_.DeleteDocument();
    }
    host_.SetTitle(wxString());
    host_.ClearProjectStatus();
    host_.RebuildTrees();
    if (why != ProjectEnd::Exit)
        host_.ShowWelcome();
    return true;
}

void ProjectCommands::Save() {
    CCommandBusy busy(host_);
    if (CLadderDoc* doc = host_.GetDocument())
        doc->Save();
}

void ProjectCommands::SaveAs() {
    CCommandBusy busy(host_);
    if (CLadderDoc* doc = host_.GetDocument())
        doc->SaveAs();
}

void ProjectCommands::EditPassword() {
    CLadderDoc* doc = host_.GetDocument();
    if (!doc)
        return;
    CCommandBusy busy(host_);
    wxString password = doc->GetPassword();
    // The dialog works on a copy, so cancelling it leaves the document's password unchanged.
    if (host_.EditProjectPassword(&password))
        doc->SetPassword(password);
    password.Clear();
}

void ProjectCommands::EditProperties() {
    CLadderDoc* doc = host_.GetDocument();
    if (!doc)
        return;
    CCommandBusy busy(host_);
    ProjectProperties p;
    // Location and the two times are passed for display only: they are not written back below.
    // Cancelling the dialog leaves the document untouched.
    p.location = doc->GetPath();
    p.created = doc->GetHeader().created;
    p.lastSaved = doc->GetHeader().lastSaved;
    p.version = doc->GetVersionText();
    p.author = doc->GetAuthor();
    p.company = doc->GetCompany();
    p.comment = doc->GetComment();
    p.ioConfigFile = doc->GetIOConfigFile();
    if (!host_.EditProperties(&p))
        return;
    doc->SetVersionText(p.version);
    doc->SetAuthor(p.author);
    doc->SetCompany(p.company);
    doc->SetComment(p.comment);
    doc->SetIOConfigFile(p.ioConfigFile);
    // Comes after the setters, so that the view finds the new values in the document.
    doc->NotifyIOConfigView(6);
}

void ProjectCommands::CompileCurrent() {
    if (!host_.GetDocument())
        return;
    CCommandBusy busy(host_);
    CladderInfo* block = host_.GetActiveBlock();
    if (!block)
        return;
    host_.ClearCompilePage();
    CompileCurrentBlock(*block);
    // A block may have no ladder; GetCompileError takes a reference, so the pointer is tested
    // before it is dereferenced.
    if (!block->GetLadder())
        return;
    const CCompileError error = GetCompileError(*block->GetLadder());
    if (error.GetCode() != kCompileOk)
        UserPrompt().ShowError(error.GetMessage(), U8("Compile Error,编译错误！"));
}

void ProjectCommands::CompileProjectCommand() {
    CLadderDoc* doc = host_.GetDocument();
    if (!doc)
        return;
    CCommandBusy busy(host_);
    host_.ClearCompilePage();
    CompileProject(*doc, host_.GetCompileOutputs());
}

void ProjectCommands::OpenRecent(size_t index) {
    const wxString path = host_.GetRecentProject(index);
    // An entry without a path cannot be opened, so it is dropped from the list at once.
    if (path.empty()) {
        host_.RemoveRecentProject(index);
        return;
    }
    const OpenResult result = OpenDocument(path);
    // Only a failed read removes the entry. A cancelled save question keeps it, and so does a
    // wrong password further down, because the file itself is still good to open.
    if (result == OpenResult::Failed)
        host_.RemoveRecentProject(index);
    if (result != OpenResult::Opened)
        return;
    if (!CheckProjectPassword())
        return;
    ShowProject();
    host_.AddRecentProject(path);
}

void ProjectCommands::DeleteComments() {
    if (CLadderDoc* doc = host_.GetDocument())
        doc->DeleteAllComments();
}

void ProjectCommands::SaveTextFile() {
    CCommandBusy busy(host_);
    const wxString answer = ChooseFileToSaveAsking(
        "Save as", wxString(), "Untitled", "*.txt",
        U8("A file named %1$s already exists.\nReplace it?\n文件 %1$s 已存在。\n是否替换它？"), ApplicationCaption("Warning"),
        [](const wxString& chosen) {
            // Completes the name chosen in the dialog: "notes" becomes "notes.txt", while
            // "notes.csv" keeps its own extension.
            wxFileName name(chosen);
            if (name.GetExt().empty())
                name.SetExt("txt");
            return name.GetFullPath();
        });
    if (answer.empty())
        return;
    const wxFileName name(answer);
    wxFile file;
    if (!file.Create(name.GetFullPath(), true, wxS_DEFAULT))
        host_.ReportError(wxString::Format(U8("Could not create the file %s\n无法创建文件 %s"), name.GetFullPath(),
                                           name.GetFullPath()));
}

// True when the raw files and the project's pack were written and no stale pack is left behind.
// Firmware trouble alone gives a warning and still counts as success, only without ROM packs.
bool ProjectCommands::ExportMemoryMap() {
    CLadderDoc* doc = host_.GetDocument();
    if (!doc)
        return false;
    const wxString folder = host_.ChooseFolder(U8("Folder for the memory map(导出内存映像的文件夹)"));
    if (folder.empty())
        return false;
    CCommandBusy busy(host_);
    // Packing, compiling and finishing come before any file is written, so a failure in one of
    // them leaves the chosen folder as it was.
    if (host_.GetSourceManager().PackSourceImage(doc->GetPath()) != CLadderSrcMrg::kPackOk) {
        host_.ReportWarning(U8("The ladder source could not be packed!\n缺资源，无法打包源程序！"));
        return false;
    }
    if (!CompileProject(*doc, host_.GetCompileOutputs())) {
        host_.ReportWarning(U8("梯形图有错误，请检查！"));
        return false;
    }
    if (GetCodeGenerator().FinishImage() != kFinishOk) {
        host_.ReportWarning(U8("程序过大，超出控制器支持的容量！"));
        return false;
    }
    // Parameters are cut to the size of the controller's system block; a shorter image is not
    // padded. The program is taken whole, with the source appended directly after it.
    const ByteVector parameters = ArrayBytes(GetParameterImage(), kControllerSystemBlockSize);
    ByteVector programAndSource = ArrayBytes(GetProgramImage());
    const ByteVector& source = GetSourceImage();
    programAndSource.insert(programAndSource.end(), source.begin(), source.end());
    // Must stay in the order of kRawFiles, since one index picks both name and content. Each plain
    // image is followed by its byte-swapped form.
    const ByteVector raw[kRawFileCount] = {parameters, SwapWords(parameters), programAndSource,
                                           SwapWords(programAndSource)};
    size_t written = 0;
    // Stops at the first failure, which leaves written as the index of the failed file. Reaching
    // kRawFileCount means all were written.
    while (written < kRawFileCount && WriteRaw(folder, kRawFiles[written], raw[written]))
        ++written;
    if (written < kRawFileCount) {
        // No pack of an earlier export stays beside raw files of this one.
        std::vector<wxString> removed, kept;
        RemoveStalePacks(MemoryMapPackPaths(doc->GetPath(), folder), &removed, &kept);
        host_.ReportError(RawWriteFailure(folder, written) + StalePackLines(removed, kept));
        return false;
    }
    const MemoryMapPacks packs = WriteMemoryMapPacks(doc->GetPath(), folder, programAndSource, parameters,
                                                     GetProgramFolder());
    if (!packs.plcPack.empty())
        host_.OutputMessage(wxString::Format(U8("Image pack written(映像包已写入) %s"), packs.plcPack));
    for (const wxString& rom : packs.romPacks)
        host_.OutputMessage(wxString::Format(U8("ROM image pack written(ROM映像包已写入) %s"), rom));
    wxString warning;
    // Puts a line break between warnings but none before the first, so the text can be shown as it
    // is.
    const auto warn = [&warning](const wxString& line) { warning << (warning.empty() ? "" : "\n") << line; };
    if (!packs.missingFirmware.empty())
        warn(wxString::Format(U8("The program folder %s lacks the firmware files %s: no ROM image pack was made.\n"
                                 "程序文件夹 %s 中缺少固件文件 %s，未生成ROM映像包。"),
                              GetProgramFolder(), JoinNames(packs.missingFirmware), GetProgramFolder(),
                              JoinNames(packs.missingFirmware)));
    if (!packs.unreadableFirmware.empty())
        warn(wxString::Format(U8("Could not read the firmware files %s: no ROM image pack was made.\n"
                                 "无法读取固件文件 %s，未生成ROM映像包。"),
                              JoinNames(packs.unreadableFirmware), JoinNames(packs.unreadableFirmware)));
    if (!packs.badFirmware.empty())
        warn(wxString::Format(U8("The firmware files %s are not firmware image packs: no ROM image pack was made.\n"
                                 "固件文件 %s 不是固件映像包，未生成ROM映像包。"),
                              JoinNames(packs.badFirmware), JoinNames(packs.badFirmware)));
    if (packs.firmwareParts > 0)
        warn(wxString::Format(U8("The firmware files %s hold %d parts: with the project's image they pass the %d "
                                 "parts of a ROM image pack, so no ROM image pack was made.\n"
                                 "固件文件 %s 共有 %d 个部分，与工程映像合起来超过ROM映像包最多的 %d 个部分，"
                                 "未生成ROM映像包。"),
                              JoinNames(FirmwareImageFiles()), static_cast<int>(packs.firmwareParts),
                              static_cast<int>(kMaxPackParts), JoinNames(FirmwareImageFiles()),
                              static_cast<int>(packs.firmwareParts), static_cast<int>(kMaxPackParts)));
    // This text starts with a line break so that it can follow another message. Where it stands
    // alone, Mid(1) cuts that break off.
    const wxString stale = StalePackLines(packs.removedPacks, packs.stalePacksKept);
    // A stale pack that could not be removed fails the export even if every write succeeded,
    // because the folder then mixes two exports. Warnings are reported first and separately, so
    // that the error does not hide the firmware's state.
    if (packs.plcPack.empty() || packs.failed || !packs.stalePacksKept.empty()) {
        if (!warning.empty())
            host_.ReportWarning(warning);
        wxString error;
        if (packs.plcPack.empty() || packs.failed)
            error = packs.failedPack.empty()
                        ? wxString::Format(U8("Could not write the image pack into the folder %s\n"
                                              "无法写入映像包到文件夹 %s"),
                                           folder, folder)
                        : wxString::Format(U8("Could not write the image pack %s\n无法写入映像包 %s"),
                                           packs.failedPack, packs.failedPack);
        // When no write failed, error is empty and the kept packs are the reason for being here,
        // so the stale text is certain to hold something.
        host_.ReportError(error.empty() ? stale.Mid(1) : error + stale);
        return false;
    }
    if (!warning.empty() || !stale.empty())
        host_.ReportWarning(warning.empty() ? stale.Mid(1) : warning + stale);
    host_.OutputMessage(wxString::Format(U8("Memory map exported to(内存映像已导出到) %s"), folder));
    return true;
}

void ProjectCommands::Diagnostics() {
    CCommandBusy busy(host_);
    // The lines go to the compile page before the views are shown, so the user finds them already
    // filled in.
    for (const wxString& line : CollectDiagnosticsLines())
        host_.OutputCompileMessage(line);
    host_.ShowDiagnosticViews();
}
