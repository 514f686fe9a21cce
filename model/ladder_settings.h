// Process-wide ladder drawing settings the model lays out with: the four element widths, the
// colour table and the display switches of the editor settings. The drawing kit publishes them
// here; the model reads them without knowing the kit.
#pragma once

#include <cstdint>

constexpr int kLadderColourCount = 13;

struct LadderDrawSettings {
    int contactWidth = 50;   // also the default column width
    int compareWidth = 120;  // compare contacts
    int coilWidth = 100;
    int boxWidth = 140;
    // Colours as blue << 16 | green << 8 | red, in the order of the editor settings.
    uint32_t colours[kLadderColourCount] = {0,        32768,    0,     16744576, 0,
                                            4227200,  255,      12615680, 33023,  32768,
                                            16711935, 65280,    255};
    bool showSymbol = true;
    bool showDescription = false;
    bool showNickname = true;
    bool showWiring = false;
};

const LadderDrawSettings& GetLadderDrawSettings();
void SetLadderDrawSettings(const LadderDrawSettings& settings);

// Cell width of a box by its kind's size class: 2 or 5 give 140, 8 the box width, 9 one and a
// half, 10 two, 11 two and a half box widths (integer halves), any other 25.
int BoxElementWidth(int kind);
