// Project commands of the main window.
#include "ide/commands/project_commands.h"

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

#include <wx/file.h>
#include <wx/filename.h>

#include <algorithm>

namespace {

const char kOpenFilter[] = " Rungsmith文件(*.rgx)|*.rgx|老版本Rungsmith文件(*.prj)|*.prj";

// Each 16-bit word with its two bytes swapped; a trailing odd byte stays.
ByteVector SwapWords(const ByteVector& bytes) {
    ByteVector out(bytes);
    for (size_t i = 0; i + 1 < out.size(); i += 2)
        std::swap(out[i], out[i + 1]);
    return out;
}

ByteVector ArrayBytes(const ByteArray& array, size_t limit = static_cast<size_t>(-1)) {
    ByteVector out;
    const size_t n = std::min(static_cast<size_t>(array.GetCount()), limit);
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back(array[i]);
    return out;
}

bool WriteRaw(const wxString& folder, const wxString& name, const ByteVector& bytes) {
    CAtomicFile file;
    return file.Open(wxFileName(folder, name).GetFullPath()) && file.Write(bytes.data(), bytes.size()) &&
           file.Commit();
}

}  // namespace

void ProjectCommands::NewProject() {
    CCommandBusy busy(host_);
    int cpuType = 0;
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

void ProjectCommands::ShowProject() {
    host_.CloseWelcome();
    host_.RebuildTrees();
    CLadderDoc* doc = host_.GetDocument();
    if (doc && doc->GetLadderManager())
        doc->GetLadderManager()->ShowAllInLadderView(nullptr);
}

void ProjectCommands::Open() {
    const wxString path = UserPrompt().ChooseFileToOpen(U8("打开Rungsmith文件"), wxString(), U8(kOpenFilter));
    if (!path.empty())
        OpenProject(path);
}

bool ProjectCommands::OpenProject(const wxString& path) {
    if (path.empty())
        return false;
    CLadderDoc& doc = host_.CreateDocument();
    if (!doc.OnOpenDocument(path))
        return false;
    if (!CheckProjectPassword())
        return false;
    host_.AddRecentProject(path);
    ShowProject();
    return true;
}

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
    CloseUnshown();
    return false;
}

void ProjectCommands::CloseUnshown() {
    if (CLadderDoc* doc = host_.GetDocument()) {
        doc->SetModified(false);
        doc->Close();
        host_.DeleteDocument();
    }
    host_.SetTitle(wxString());
    host_.ClearCpuText();
}

void ProjectCommands::Close() {
    CLadderDoc* doc = host_.GetDocument();
    if (doc && !doc->OnSaveModified())
        return;
    if (host_.IsDebugging()) {
        host_.SetDebugging(false);
        host_.SetDrawKitMonitoring(false);
    }
    host_.CloseIOConfigView();
    if (doc) {
        if (!doc->Close())
            return;
        host_.DeleteDocument();
    }
    host_.SetTitle(wxString());
    host_.ClearCpuText();
    host_.RebuildTrees();
    host_.PostCommand(CMD_SHOW_WELCOME);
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
    if (path.empty()) {
        host_.RemoveRecentProject(index);
        return;
    }
    CLadderDoc& doc = host_.CreateDocument();
    if (!doc.OnOpenDocument(path)) {
        host_.RemoveRecentProject(index);
        return;
    }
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
    const wxString answer = UserPrompt().ChooseFileToSave("Save as", wxString(), "Untitled", "*.txt");
    if (answer.empty())
        return;
    wxFileName name(answer);
    if (name.GetExt().empty())
        name.SetExt("txt");
    wxFile file;
    if (!file.Create(name.GetFullPath(), true, wxS_DEFAULT))
        host_.ReportError(wxString::Format(U8("无法创建文件 %s"), name.GetFullPath()));
}

bool ProjectCommands::ExportMemoryMap() {
    CLadderDoc* doc = host_.GetDocument();
    if (!doc)
        return false;
    const wxString folder = host_.ChooseFolder(U8("导出内存映像的文件夹"));
    if (folder.empty())
        return false;
    CCommandBusy busy(host_);
    if (host_.GetSourceManager().PackSourceImage(doc->GetPath()) != CLadderSrcMrg::kPackOk) {
        host_.ReportWarning(U8("缺资源，无法打包源程序！"));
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
    const ByteVector parameters = ArrayBytes(GetParameterImage(), kControllerSystemBlockSize);
    ByteVector programAndSource = ArrayBytes(GetProgramImage());
    const ByteVector& source = GetSourceImage();
    programAndSource.insert(programAndSource.end(), source.begin(), source.end());
    const bool ok = WriteRaw(folder, "MenMapMake_Parm.Bin", parameters) &&
                    WriteRaw(folder, "MenMapMake_ParmINV.Bin", SwapWords(parameters)) &&
                    WriteRaw(folder, "MenMapMake_PrgAndSrc.Bin", programAndSource) &&
                    WriteRaw(folder, "MenMapMake_PrgAndSrcINV.Bin", SwapWords(programAndSource));
    if (!ok)
        host_.ReportError(wxString::Format(U8("无法写入文件夹 %s"), folder));
    else
        host_.OutputMessage(wxString::Format(U8("内存映像已导出到 %s"), folder));
    return ok;
}

void ProjectCommands::Diagnostics() {
    CCommandBusy busy(host_);
    for (const wxString& line : CollectDiagnosticsLines())
        host_.OutputCompileMessage(line);
}
