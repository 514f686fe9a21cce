// Pseudo-terminal creation in raw mode.
#include "platform/pseudo_terminal.h"

#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// Makes a raw pseudo-terminal and owns its descriptors until Close. Create first drops what the
// object held, readies the master, then opens the slave itself, and sets the members only at the
// end, so a failed Create leaves the object closed.
CPseudoTerminal::~CPseudoTerminal() { Close(); }

bool CPseudoTerminal::Create() {
    Close();
    int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m < 0) return false;
    char name[128];
    // The slave can be opened only after grantpt and unlockpt have succeeded.
    if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
        close(m);
        return false;
    }
    // The master gets raw mode too, so no byte is translated in either direction.
    struct termios t {};
    if (tcgetattr(m, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(m, TCSANOW, &t);
    }
    int s = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (s >= 0 && tcgetattr(s, &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(s, TCSANOW, &t);
    }
    master_ = m;
    keepSlave_ = s;
    slavePath_ = name;
    return true;
}

void CPseudoTerminal::Close() {
    if (keepSlave_ >= 0) close(keepSlave_);
    if (master_ >= 0) close(master_);
    keepSlave_ = master_ = -1;
    slavePath_.clear();
}
