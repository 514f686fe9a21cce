// A small interpreter of instruction-list lines for bit logic (LD/AND/OR with negation, ANDB,
// ORB, MPS/MPR/MPP, OUT), used to check compiled networks against the power flow of their
// pictures.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <wx/string.h>

namespace comptest {

// Executes instruction-list lines one after another on a single accumulator, as a model of one
// scan. LD saves the accumulator on one stack, from which ANDB and ORB take their left side, while
// the MPS group uses a separate stack for branches. The caller fills inputs, calls Run and reads
// outputs, or error if Run returned false.
class IlInterpreter {
public:
    std::map<std::string, bool> inputs;
    std::map<std::string, bool> outputs;
    std::string error;  // first problem met, empty when the run was clean

    // Stops at the first line it cannot execute. Outputs are kept between calls, so a second run
    // reads coils as the first one left them.
    bool Run(const std::vector<wxString>& lines) {
        for (const wxString& line : lines) {
            std::istringstream in(std::string(line.utf8_str()));
            std::string op, operand;
            in >> op >> operand;
            // A blank line or network header clears the accumulator, so no power flow carries
            // over.
            if (op.empty() || op == "NetWork") {
                acc_ = false;
                continue;
            }
            if (!Step(op, operand)) {
                if (error.empty()) error = "bad line: " + std::string(line.utf8_str());
                return false;
            }
        }
        return true;
    }

private:
    // An input hides an output of the same name, and an unknown operand reads as false. Coils can
    // thus be used as contacts in later lines.
    bool Read(const std::string& operand) {
        auto it = inputs.find(operand);
        if (it != inputs.end()) return it->second;
        auto out = outputs.find(operand);
        return out != outputs.end() && out->second;
    }

    bool Pop(std::vector<bool>& stack, bool* value) {
        if (stack.empty()) return false;
        *value = stack.back();
        stack.pop_back();
        return true;
    }

    bool Step(const std::string& op, const std::string& operand) {
        bool v = false;
        if (op == "LD" || op == "LDN") {
            // LD A, LD B, ANDB pushes the old value, loads A, pushes A, loads B, then pops A and
            // gives A && B. The value pushed by the first LD stays on the stack.
            ld_.push_back(acc_);
            acc_ = op == "LD" ? Read(operand) : !Read(operand);
        } else if (op == "AND") {
            acc_ = acc_ && Read(operand);
        } else if (op == "ANDN") {
            acc_ = acc_ && !Read(operand);
        } else if (op == "OR") {
            acc_ = acc_ || Read(operand);
        } else if (op == "ORN") {
            acc_ = acc_ || !Read(operand);
        } else if (op == "INV") {
            acc_ = !acc_;
        } else if (op == "ANDB") {
            if (!Pop(ld_, &v)) return false;
            acc_ = v && acc_;
        } else if (op == "ORB") {
            if (!Pop(ld_, &v)) return false;
            acc_ = v || acc_;
        } else if (op == "MPS") {
            branch_.push_back(acc_);
        } else if (op == "MPR") {
            if (branch_.empty()) return false;
            // Reads the branch value without removing it, so further MPR lines and the closing MPP
            // still find it.
            acc_ = branch_.back();
        } else if (op == "MPP") {
            if (!Pop(branch_, &acc_)) return false;
        } else if (op == "OUT") {
            outputs[operand] = acc_;
        } else {
            return false;
        }
        return true;
    }

    bool acc_ = false;
    std::vector<bool> ld_;
    std::vector<bool> branch_;
};

}  // namespace comptest
