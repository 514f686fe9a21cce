// Pseudo-terminals: the far end of a serial link for the simulated controller and the tests.
#pragma once

#include <string>

class CPseudoTerminal {
public:
    CPseudoTerminal() = default;
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // Creates a raw pseudo-terminal; false on failure. The link opens SlavePath().
    bool Create();
    void Close();
    int MasterHandle() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int keepSlave_ = -1;  // holds the slave side open so the master never sees a hang-up
    std::string slavePath_;
};
