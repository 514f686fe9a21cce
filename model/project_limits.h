// What a project may hold. The project reader refuses a file past any of these and names the
// limit; the editor refuses an edit that would pass one and saving refuses a project that does,
// so every project the program saves opens again. The reader's memory and time grow with the
// payload bytes it reads (every object it makes stands on bytes of its own), so the payload limit
// bounds what a damaged or hostile file can cost; the counts below are what the editor builds.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>

// Bytes of payload (the project's uncompressed content). A project of 20,000 typical networks
// (3 to 8 rows of 4 to 10 cells with their operands and a comment) takes about 10.5 MiB and
// opens into about 150 MB of model.
constexpr size_t kMaxProjectPayload = 32u << 20;
// Bytes of a project file: a compressed stream can be a little larger than its content, so a
// larger file is refused unread, whatever it would inflate to.
constexpr size_t kMaxProjectFileSize = kMaxProjectPayload + (1u << 20);
// Networks of all blocks together; each costs memory of its own beyond its bytes.
constexpr uint32_t kMaxProjectNetworks = 65536;
// A network's grid.
constexpr int kMaxRungRows = 32;
constexpr int kMaxRungColumns = 32;
// A network comment, in stored (GBK) bytes: a few lines above the rows.
constexpr uint32_t kMaxRungCommentBytes = 64 * 1024;

// Symbols of all user tables together, and user tables.
constexpr int32_t kMaxProjectSymbols = 131072;
constexpr int32_t kMaxSymbolTables = 1024;

// A limit that a project, or a change of it, would pass.
enum class ProjectLimit {
    kNone = 0,
    kPayload,        // kMaxProjectPayload
    kFileSize,       // kMaxProjectFileSize, the file's own bytes
    kNetworks,       // kMaxProjectNetworks
    kRows,           // kMaxRungRows in one network
    kColumns,        // kMaxRungColumns in one network
    kCommentBytes,   // kMaxRungCommentBytes in one comment
    kSubroutines,    // the subroutine numbers
    kInterrupts,     // the interrupt block numbers
    kSymbols,        // kMaxProjectSymbols
    kSymbolTables,   // kMaxSymbolTables
    kCycleBlocks,    // the one cycle block number, the main block's
};

// The limit in words, as messages name it: "more than 65536 networks"; and in Chinese, for the
// second line of the same message.
wxString ProjectLimitText(ProjectLimit limit);
wxString ProjectLimitChineseText(ProjectLimit limit);
