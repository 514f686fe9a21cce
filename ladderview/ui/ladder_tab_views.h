// The two canvases a ladder tab shows its block in, as the tab and the canvases see each other:
// the editor's canvas and, while the project is monitored, the online view. Whoever creates the
// ladder work window hands it the maker of the online view.
#pragma once

#include <wx/gdicmn.h>

#include <functional>

class CElement;
class CladderInfo;
class wxWindow;

// The online view's canvas as a ladder tab uses it.
class ILadderMonitorView {
public:
    virtual ~ILadderMonitorView() = default;
    virtual wxWindow* GetWindow() = 0;
    virtual void UpdateScrollbars(bool refresh) = 0;
    virtual CElement* GetCursorElement() = 0;
    virtual void SetCursorElement(CElement* element, bool refresh) = 0;
    // Takes over the scroll position (scroll units) and cursor element of the editor canvas.
    virtual void ShowElementAt(int x, int y, CElement* element) = 0;
    virtual void Notify(int code) = 0;
};
// Makes an online view as a child of the splitter; the splitter's window owns it.
using LadderMonitorViewMaker = std::function<ILadderMonitorView*(wxWindow* splitter, const wxSize& size)>;

// The ladder tab a canvas sits in (canvas, splitter, tab): its block, null while unbound.
class ILadderBlockTab {
public:
    virtual ~ILadderBlockTab() = default;
    virtual CladderInfo* GetBlock() const = 0;
};
