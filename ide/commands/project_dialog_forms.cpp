// Forms of the new-project, controller-type and properties dialogs.
#include "ide/commands/project_dialog_forms.h"

#include "base/gbk_chars.h"
#include "base/text.h"
#include "model/cpu_types.h"
#include "model/gbk_text.h"
#include "model/project_header.h"

#include <ctime>

// Holds the choices and texts behind the project dialogs. Choice items carry a table index next to
// their text, because a position in a type list differs from the type's number in the CPU table.
// Choosing a series rebuilds the type list and sets the type selection in the same step, since a
// position in the old list means nothing in the new one. The properties part formats times and
// checks each text against its byte size in the project header.
std::vector<IndexedChoice> SeriesChoices() {
    std::vector<IndexedChoice> out;
    for (int s = 0; s < GetSeriesCount(); ++s)
        out.push_back({GetSeriesName(s), s});
    return out;
}

std::vector<IndexedChoice> TypeChoicesOfSeries(int series) {
    std::vector<IndexedChoice> out;
    for (int t = 0; t < GetCpuTypeCount(); ++t)
        if (GetCpuTypeSeries(t) == series)
            out.push_back({GetCpuTypeName(t), t});
    return out;
}

// ---- new project ---------------------------------------------------------------------------

CNewProgramForm::CNewProgramForm() : series_(SeriesChoices()) { ChooseSeries(0); }

void CNewProgramForm::ChooseSeries(int selection) {
    // A selection outside the list, such as -1 for no selection, leaves series, types and chosen
    // type as they were.
    if (selection < 0 || selection >= static_cast<int>(series_.size()))
        return;
    seriesSelection_ = selection;
    types_ = TypeChoicesOfSeries(series_[selection].index);
    typeSelection_ = 0;
    TakeType();
}

void CNewProgramForm::ChooseType(int selection) {
    if (selection < 0 || selection >= static_cast<int>(types_.size()))
        return;
    typeSelection_ = selection;
    TakeType();
}

void CNewProgramForm::TakeType() {
    // With an empty type list, position 0 is already out of range, so cpuType_ keeps its earlier
    // value.
    if (typeSelection_ < static_cast<int>(types_.size()))
        cpuType_ = types_[typeSelection_].index;
}

wxString CNewProgramForm::Summary() const { return FormatCpuTypeResources(cpuType_); }

// ---- controller type -----------------------------------------------------------------------

CTypeChangeForm::CTypeChangeForm(int projectType) : chosen_(projectType), series_(SeriesChoices()) {
    ShowType(projectType);
}

void CTypeChangeForm::ShowType(int type) {
    const int series = GetCpuTypeSeries(type);
    // The series number serves directly as list position, which holds because SeriesChoices adds
    // series 0, 1, 2 in that order. A number outside the list shows position 0.
    seriesSelection_ = series >= 0 && series < static_cast<int>(series_.size()) ? series : 0;
    types_ = TypeChoicesOfSeries(seriesSelection_);
    // Stays at the first entry when the type is not in the list.
    typeSelection_ = 0;
    for (size_t i = 0; i < types_.size(); ++i)
        if (types_[i].index == type)
            typeSelection_ = static_cast<int>(i);
}

void CTypeChangeForm::ChooseSeries(int selection) {
    if (selection < 0 || selection >= static_cast<int>(series_.size()))
        return;
    if (selection == GetCpuTypeSeries(chosen_)) {
        ShowType(chosen_);
        return;
    }
    seriesSelection_ = selection;
    types_ = TypeChoicesOfSeries(series_[selection].index);
    // Five types give position 4. An empty list gives 0, which SelectedType answers with chosen_.
    typeSelection_ = types_.empty() ? 0 : static_cast<int>(types_.size()) - 1;
}

void CTypeChangeForm::ChooseType(int selection) {
    if (selection >= 0 && selection < static_cast<int>(types_.size()))
        typeSelection_ = selection;
}

bool CTypeChangeForm::ShowConnectedType(int model) {
    if (model < 0 || model >= GetCpuTypeCount())
        return false;
    // Changes only what is shown: chosen_ stays until Accept, so picking its series again still
    // leads back to it.
    ShowType(model);
    return true;
}

int CTypeChangeForm::SelectedType() const {
    return typeSelection_ < static_cast<int>(types_.size()) ? types_[typeSelection_].index : chosen_;
}

wxString CTypeChangeForm::SelectionText() const {
    const int type = SelectedType();
    return wxString::Format(U8("当前选择:%s 系列， %s CPU\n"), GetSeriesName(GetCpuTypeSeries(type)),
                            GetCpuTypeName(type)) +
           U8("更改controller型号后请核对controller内存资源。");
}

int CTypeChangeForm::Accept() {
    chosen_ = SelectedType();
    return chosen_;
}

// ---- properties ------------------------------------------------------------------------------

wxString FormatProjectTime(int64_t seconds, bool lastSaved) {
    // Only a last-save time treats 0 as unset; a creation time of 0 is formatted as a date.
    if (lastSaved && seconds == 0)
        return "Has not been saved.";
    const time_t t = static_cast<time_t>(seconds);
    struct tm local;
    if (!localtime_r(&t, &local))
        return wxString();
    char text[32];
    // The usual form, with the day padded to two places, takes 24 characters plus the terminator.
    // A result that does not fit in 32 bytes makes strftime return 0 and the text empty.
    if (strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local) == 0)
        return wxString();
    return wxString(text);
}

// Checks the texts in table order and stops at the first that fails, so message and bad describe
// one field. On success neither is written; on failure message must point to a string, while bad
// may be null.
bool CPropertiesForm::Validate(wxString* message, Field* bad) const {
    struct Text {
        Field field;
        const wxString& value;
        size_t size;
        const char* name;
        const char* chineseName;
    };
    const Text texts[] = {
        {kVersionField, values_.version, ProjectHeader::kVersionTextSize, "Version", "版本"},
        {kAuthorField, values_.author, ProjectHeader::kAuthorSize, "Author", "作者"},
        {kCompanyField, values_.company, ProjectHeader::kCompanySize, "Company", "公司"},
        {kCommentField, values_.comment, ProjectHeader::kCommentSize, "Comment", "注释"},
        {kIOConfigFileField, values_.ioConfigFile, ProjectHeader::kIOConfigFileSize,
         "Device Configuration File", "设备配置文件"},
    };
    for (const Text& t : texts) {
        const wxString chars = GbkUnstorableChars(t.value);
        // One byte of the field stays free: a size of 32 would allow 31 bytes, which is 15 Chinese
        // characters and one ASCII character.
        const unsigned limit = static_cast<unsigned>(t.size - 1);
        // Comes before the length test, so a text that fails both is reported for its characters.
        if (!chars.empty()) {
            *message =
                wxString::Format("%s (%s):\n", t.name, U8(t.chineseName)) + UnstorableTextMessage(chars);
        } else if (GbkLength(t.value) <= limit) {
            continue;
        } else if (t.field == kIOConfigFileField) {  // a path is never cut
            *message = wxString::Format(
                U8("The device configuration file's path is too long (at most %u bytes): choose a file with a "
                   "shorter path.\n设备配置文件的路径太长（最多 %u 字节），请选择路径较短的文件。"),
                limit, limit);
        } else {
            *message =
                wxString::Format("%s is too long: at most %u bytes, a Chinese character taking two.", t.name, limit) +
                "\n" + wxString::Format(U8("%s太长：最多 %u 字节，一个汉字占两个字节。"), U8(t.chineseName), limit);
        }
        if (bad) *bad = t.field;
        return false;
    }
    return true;
}
