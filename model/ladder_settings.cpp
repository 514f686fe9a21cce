// The published ladder drawing settings and the box width rule.
#include "model/ladder_settings.h"

#include "model/instruction_table.h"

namespace {

LadderDrawSettings g_settings;

}  // namespace

const LadderDrawSettings& GetLadderDrawSettings() { return g_settings; }

// Copies the whole struct, so references from GetLadderDrawSettings see the new values at once.
void SetLadderDrawSettings(const LadderDrawSettings& settings) { g_settings = settings; }

int BoxElementWidth(int kind) {
    // Width 140 gives 140, 210, 280 and 350 for classes 8 to 11; an odd 45 gives 67 for class 9.
    const int box = g_settings.boxWidth;
    switch (GetInstructionSizeClass(kind)) {
    case 2:
    case 5: return 140;
    case 8: return box;
    case 9: return box + box / 2;
    case 10: return 2 * box;
    case 11: return 2 * box + box / 2;
    default: return 25;
    }
}
