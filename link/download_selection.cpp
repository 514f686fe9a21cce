// Check-box rules of the download selection: the ladder source goes only with the program.
#include "link/download_selection.h"

// Keeps the three boxes of the download dialog consistent and turns them into a bit mask. A setter
// refuses a click on a disabled box and leaves the state alone; the program box also governs the
// source box. The mask stays 0 until Accept reads the boxes.
const char* const kDownLoadObjSelTitle = "选择下载对象";
const char* const kDownLoadObjGroupLabel = "Selet Download Objects/下载对象";
const char* const kDownLoadObjParamLabel = "系统参数";
const char* const kDownLoadObjProgramLabel = "执行程序";
const char* const kDownLoadObjSourceLabel = "梯形图(供上载用)";
const char* const kDownLoadObjForcedWarning =
    "PLC未解锁，强制下载程序！\n1.强制下载系统参数\n2.强制下载执行程序\n3.清除梯形图";

CDownLoadObjSelModel::CDownLoadObjSelModel(bool forced) : forced_(forced) {
    if (forced_)
        param_ = program_ = true;
}

bool CDownLoadObjSelModel::SetParamChecked(bool checked) {
    if (!IsParamEnabled())
        return false;
    param_ = checked;
    return true;
}

bool CDownLoadObjSelModel::SetProgramChecked(bool checked) {
    if (!IsProgramEnabled())
        return false;
    program_ = checked;
    sourceEnabled_ = program_;
    // Unticking the program drops the source tick too; ticking it again enables the source box but
    // does not bring its tick back.
    if (!program_)
        source_ = false;
    return true;
}

bool CDownLoadObjSelModel::SetSourceChecked(bool checked) {
    if (!sourceEnabled_)
        return false;
    source_ = checked;
    return true;
}

void CDownLoadObjSelModel::Accept() {
    // Starting from 0 lets a second Accept drop old bits; all three boxes ticked give 1 + 2 + 4 =
    // 7.
    selection_ = 0;
    if (param_)
        selection_ |= kDownloadParameters;
    if (program_) {
        selection_ |= kDownloadProgram;
        if (source_)
            selection_ |= kDownloadSource;
    }
}
