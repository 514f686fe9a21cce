// Measuring and painting of ladder cells, network comment boxes and network symbol bands with
// the drawing kit: each cell widens its column and its row's symbol band to fit its texts, then
// paints its vertical links and junction node, its symbol, its operand texts, its live values and
// symbol name while monitoring, and the editor's selection and drop-target marks.
#pragma once

#include "ladderview/painter.h"

class CElement;
class CElemDrawUtil;
class CLadderSymbolTab;
class CMultyTextFormat;

// Widens the element's column (and its row's symbol band) to fit; returns false.
bool MeasureElementWidth(CElement& element, IPainter& dc, const CElemDrawUtil& kit);
// Paints the cell. plain (printing) leaves out the junction node and the editor's marks and
// moves the vertical link ends. Drawing may widen the column, as measuring would.
void DrawElement(CElement& element, IPainter& dc, const CElemDrawUtil& kit, bool plain);

// Index into the junction table: link bits, + 4 for a non-empty cell, + 8 for a non-empty cell
// on its left.
int JunctionIndex(const CElement& element);
// The nine pixels of a junction node, row by row, each '0' (none) or the junction pen 1 to 3.
const char* JunctionPattern(int index);

// The comment box of a network; nothing while comments are hidden.
void DrawCommentBox(const CMultyTextFormat& box, IPainter& dc, const CElemDrawUtil& kit, bool selected);
// The symbol band of a network with its left edge at x; nothing while hidden or empty.
void DrawSymbolBand(const CLadderSymbolTab& band, IPainter& dc, const CElemDrawUtil& kit, int x);
