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
    text_ = std::move(text);
    Rewrap();
}

wxString CMultyTextFormat::GetDisplayText() const {
    return wrapped_.empty() ? U8("注释为空，双击添加注释") : wrapped_;
}

int CMultyTextFormat::GetHeight() const { return ProjectHost().ShowNetworkComment() ? height_ : 0; }

void CMultyTextFormat::Rewrap() {
    const ITextMetrics& metrics = TextMetrics();
    std::vector<wxString> lines =
        WrapLines(text_, kWrapWidth, [&metrics](const wxString& s) { return metrics.GetTextWidth(s); });
    wrapped_.clear();
    if (lines.size() == 1) {
        wrapped_ = std::move(lines[0]);
    } else {
        for (size_t i = 0; i < lines.size(); ++i) {
            wrapped_ += lines[i];
            if (i + 1 < lines.size()) wrapped_ += "\n";
        }
    }
    lineCount_ = static_cast<int>(lines.size());
    height_ = lineCount_ * metrics.GetLineHeight() + 5;
}
