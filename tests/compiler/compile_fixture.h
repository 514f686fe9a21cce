// A block of networks for compiler tests: a project document with its main block, networks
// appended from pictures, and a recorder of the compile page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compiler/compile_context.h"
#include "base/message_output.h"
#include "compiler/compile_pipeline.h"
#include "compiler/cross_ref_sink.h"
#include "model/ladder.h"
#include "model/ladder_doc.h"
#include "model/ladder_info.h"
#include "model/ladder_manager.h"
#include "network_notation.h"

namespace comptest {

class RecordingCompileOutput : public IMessageOutput, public ICrossRefSink {
public:
    // This recorder as both outputs of a project compile.
    CompileOutputs Outputs() {
        CompileOutputs o;
        o.messages = this;
        o.references = this;
        return o;
    }

    void OutputCompileMessage(const wxString& line) override { compileLines.push_back(line); }
    void OutputCompileError(const wxString& line) override {
        compileLines.push_back(line);
        failureLines.push_back(line);
    }
    void OutputMessage(const wxString& line) override { messageLines.push_back(line); }
    void AddCrossReferences(const CCrossRefList& entries) override { refs.insert(refs.end(), entries.begin(), entries.end()); }
    void SetCrossReferenceValid(std::vector<wxString>& used) override {
        valid = true;
        validList = used;
    }
    void MarkUsedOperands(const std::vector<wxString>& used) override { marked = used; }
    void ClearCrossReferences() override {
        refs.clear();
        valid = false;
    }

    std::vector<wxString> compileLines;
    std::vector<wxString> failureLines;  // the compile lines that report a failure
    std::vector<wxString> messageLines;
    CCrossRefList refs;
    bool valid = false;
    std::vector<wxString> validList;
    std::vector<wxString> marked;
};

// Lines of a block's instruction list as plain strings, trailing blanks kept.
inline std::vector<std::string> Lines(CLadder& ladder) {
    std::vector<std::string> out;
    for (const wxString& line : ladder.CompileResult().lines) out.push_back(std::string(line.utf8_str()));
    return out;
}

}  // namespace comptest
