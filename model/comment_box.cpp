// The comment box: wrapping through the ladder font's text metrics and the box height.
#include "model/comment_box.h"

#include "base/text.h"
#include "model/model_services.h"
#include "model/project_host.h"
#include "model/text_metrics.h"

#include <utility>

CMultyTextFormat::CMultyTextFormat(int width) : width_(width) {
    height_ = TextMetrics().GetLineHeight() + 5;
}

void CMultyTextFormat::SetText(const wxString& text) {
    text_ = text;
    Rewrap();
}

void CMultyTextFormat::SetText(wxString&& text) {
    text_.swap(text);  // wxString has no move
    Rewrap();
}

wxString CMultyTextFormat::GetDisplayText() const {
    const wxString& wrapped = GetWrappedText();
    return wrapped.empty() ? U8("注释为空，双击添加注释") : wrapped;
}

int CMultyTextFormat::GetHeight() const { return ProjectHost().ShowNetworkComment() ? height_ : 0; }

void CMultyTextFormat::Rewrap() {
    const ITextMetrics& metrics = TextMetrics();
    auto measure = [&metrics](const wxString& s) { return metrics.GetTextWidth(s); };
    wrapped_.clear();
    // One line that is the whole text (the usual comment) is not kept twice.
    wrappedIsText_ = FitsOneLine(text_, kWrapWidth, measure);
    if (wrappedIsText_) {
        lineCount_ = 1;
        height_ = metrics.GetLineHeight() + 5;
        return;
    }
    std::vector<wxString> lines = WrapLines(text_, kWrapWidth, measure);
    if (lines.size() == 1) {
        wrapped_.swap(lines[0]);
    } else {
        for (size_t i = 0; i < lines.size(); ++i) {
            wrapped_ += lines[i];
            if (i + 1 < lines.size()) wrapped_ += "\n";
        }
    }
    lineCount_ = static_cast<int>(lines.size());
    height_ = lineCount_ * metrics.GetLineHeight() + 5;
}
