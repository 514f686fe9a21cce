// A small text notation for ladder networks in tests, so cases read as pictures. One string per
// row, cells separated by blanks:
//   .  empty          -  wire            #  box continuation with an input   =  continuation
//   I0.0  contact     /I0.0  NC contact  P:I0.0 / N:I0.0  edge contacts      NOT  NOT contact
//   (Q0.0)  OUT coil  NOP                k<kind>:<op>,<op>  any element kind with operands
// A leading ^ links the cell upward: a vertical wire at its left edge to the row above.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/byte_stream.h"

class CLadder;
class CRung;

namespace comptest {

using Picture = std::vector<std::string>;

// The network stream (version 4) of the picture; every row is padded to the widest row.
ByteVector RungStream(const Picture& rows);
// Appends a network made from the picture to the block; null when it does not read.
CRung* AppendRung(CLadder& ladder, const Picture& rows);

}  // namespace comptest
