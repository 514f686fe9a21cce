// Placing a statement-list network into ladder seats: the pre-check that reads the lines with the
// block and branch stacks into a power-flow tree, the placement of that tree into the 32 x 32 seat
// grid, the ladder network built from the seats, and the listing of the seats.
#pragma once

#include <memory>
#include <vector>

#include <wx/string.h>

#include "compiler/stl_network.h"

class CLadder;
class CRung;

// Markers a line gets instead of a seat.
constexpr int kStlSeatAndBlock = -1;
constexpr int kStlSeatOrBlock = -2;
constexpr int kStlSeatNetwork = -3;
constexpr int kStlSeatPush = -4;
constexpr int kStlSeatRead = -5;
constexpr int kStlSeatPop = -6;

// Where a line went: its cell, or a marker in both column and row.
struct StlLinePlace {
    int column = 0;
    int row = 0;
    int kind = 0;   // element kind placed, 0 for a marker
    int links = 0;  // vertical link flags of the cell
};

// Why a network was not placed; kStlOk when it was.
enum StlPlaceError {
    kStlOk = 0,
    kStlStackFull,        // a ninth open block or branch
    kStlMissingBlock,     // a line needs more blocks than are open
    kStlOrAfterOutput,    // OR behind an output or a network line
    kStlAndAtEnd,         // AND as the last line or before a network line
    kStlBranchMissing,    // MPR or MPP without MPS
    kStlBranchOpen,       // MPS left open, or a branch with blocks left open
    kStlInputMismatch,    // a box without its power-flow inputs, or a misplaced instruction
    kStlOperandCount,     // wrong number of operands
    kStlEdgeInLoad,       // an edge or NOT mnemonic in load or OR position
    kStlTooLarge,         // more than 32 rows or columns
    kStlEmpty,            // no instruction at all
};

// A short English description of an error code.
wxString StlPlaceErrorText(StlPlaceError error);

struct StlPlacement {
    StlPlaceError error = kStlOk;
    int errorLine = -1;  // index into the network's lines; -1 for the network as a whole
    std::vector<StlLinePlace> lines;  // one per line of the network (after the pre-check)
    int width = 0;   // columns
    int height = 0;  // rows
};

// Checks a network and, where an output is followed by a new load outside any branch, inserts
// "NETWORKLINE" lines that split it into separate paths from the rail. False (error set, the
// network unchanged) when the lines do not form a ladder.
bool PreCheckStlNetwork(StlNetwork& network, StlPlacement* placement);

// Pre-check and placement: fills the seat grid (created when missing) and the line records.
// False with the error set when the network cannot be placed.
bool PlaceStlNetwork(StlNetwork& network, StlPlacement* placement);

// The ladder network of the seats the last successful placement of this network filled, with the
// operands of its lines; null when the seat grid is missing or the network does not read.
std::unique_ptr<CRung> BuildRungFromSeats(CLadder& ladder, const StlNetwork& network,
                                          const StlPlacement& placement);

// Places every network and builds the ladder networks of the ones that place. One placement per
// network, in order; rungs holds the built networks of the successful ones.
struct StlConversion {
    std::vector<StlPlacement> placements;
    std::vector<std::unique_ptr<CRung>> rungs;
    int failed = 0;
};
StlConversion ConvertStlNetworks(std::vector<StlNetwork>& networks, CLadder& ladder);

// The seat listing: per line "(column,row,kind,links)" and the line text, then the network's size.
wxString FormatStlSeatListing(const std::vector<StlNetwork>& networks,
                              const std::vector<StlPlacement>& placements);
