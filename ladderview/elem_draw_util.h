// The ladder views' one drawing kit: the thirteen colour categories, the pens, text colours and
// font derived from them, the four element widths, the symbol-name switch and the monitor flag,
// and the painters of every element symbol (wire, contacts, coils, boxes, subroutine calls) into
// a cell rectangle. The application owns the one kit; the editor, the monitor, printing, the
// properties dialog and the options preview draw with it.
#pragma once

#include "ladderview/painter.h"
#include "model/ladder_settings.h"

constexpr int kKitColourCount = 13;

// Colour categories (index into CElemDrawUtil::colours, in the settings file's order).
enum ColourCategory {
    COLOR_ID_Default,
    COLOR_ID_PouComment,
    COLOR_ID_InstructionText,
    COLOR_ID_Symbols,
    COLOR_ID_Adress,
    COLOR_ID_ConstData,
    COLOR_ID_Error,
    COLOR_ID_Block_Cross,
    COLOR_ID_Location_Cross,
    COLOR_ID_Context_Cross,
    COLOR_ID_Value_Debug,
    COLOR_ID_Flow_Debug,
    COLOR_ID_OnText_Debug,
};

// The default foreground of a category (the settings load's defaults).
RsColour DefaultCategoryColour(int category);

// The system colours the kit and the views use. The program reads them from the running system
// at start-up and hands them to its kit; headless code and tests keep these defaults.
struct SystemColours {
    RsColour window{255, 255, 255};
    RsColour windowText{0, 0, 0};
    RsColour buttonHighlight{255, 255, 255};
    RsColour buttonShadow{160, 160, 160};
    RsColour buttonFace{239, 239, 239};
    RsColour menuHighlight{51, 153, 255};
};

// A lighter (percent above 100) or darker (below 100) shade; 0 black, 200 white.
RsColour ShadeColour(const RsColour& colour, int percent);

class CElemDrawUtil {
public:
    enum Width { CONTACT_WIDTH, COMP_CONTACT_WIDTH, COIL_WIDTH, BOX_WIDTH, WIDTH_COUNT };

    CElemDrawUtil();
    virtual ~CElemDrawUtil() = default;

    // Stores the colours, widths and symbol switch of the loaded editor settings.
    void StoreSettings(const LadderDrawSettings& settings);
    // Takes the system colours (the program reads them once the toolkit runs).
    void RefreshSystemColours(const SystemColours& colours);
    // Rebuilds the derived pens and text colours from the colour table, resets the backgrounds
    // to the window colour and publishes the four widths to the model's layout.
    void ApplySettings();
    // showSymbolNames := showSymbol.
    void LoadShowOptions();

    static int WidthMin(int index);
    static int WidthMax(int index);

    SystemColours system;

    // Settings: stored by the settings load and the options dialog.
    RsColour colours[kKitColourCount];
    RsColour backgrounds[kKitColourCount];
    bool showSymbol = true;
    int widths[WIDTH_COUNT] = {50, 120, 100, 140};

    // Derived.
    RsPen normalPens[3];     // light, middle, dark
    RsPen highlightPens[3];  // shades 160, 120, 60 of the flow colour
    RsColour liveOnText;
    RsColour liveValueText;
    RsColour faceLight;
    RsPen faceLightPen;
    RsBrush faceLightBrush;
    RsColour symbolText;
    RsColour plainText;
    RsColour errorText;
    RsColour constantText;
    bool showSymbolNames = true;
    RsFont elementFont;
    RsColour commentBack;
    RsColour commentText;
    RsColour symbolTableBack;
    RsColour symbolTableGrid;
    bool monitoring = false;

    // Vertical links at x, x + 1, x + 2; the junction pens 1 to 3 of the node pattern; the same
    // for wires carrying power while monitoring.
    RsPen linkPens[3];
    RsPen junctionPens[3];
    RsPen poweredLinkPens[3];
    RsPen poweredJunctionPens[3];

    // Painters: a cell rectangle (x, y, w, h) in device pixels; they draw with the painter's
    // current font and text colour and leave its pen at none.
    bool DrawElementSymbol(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawWire(IPainter& dc, int x, int y, int w, int h, bool highlighted) const;
    void DrawContact(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawContactLeftLead(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawContactRightLead(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawContactSymbol(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawCoilElement(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawCoilLead(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawCoil(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawBox(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;
    void DrawBoxFrame(IPainter& dc, int kind, int x, int y, int w, int h, bool highlighted) const;

private:
    const RsPen* Pens(bool highlighted) const { return highlighted ? highlightPens : normalPens; }
    void DrawRelationSign(IPainter& dc, int kind, int cx, int cy) const;
    void DrawMarkText(IPainter& dc, const wxString& text, int x, int y, int w, int h) const;
    void DrawBoxOutline(IPainter& dc, int x, int y, int w, int h) const;
};

// The application's kit (null before the application made one).
CElemDrawUtil* GetDrawKit();
void SetDrawKit(CElemDrawUtil* kit);
