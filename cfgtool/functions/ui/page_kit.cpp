// Shared pieces of the function pages.
#include "cfgtool/functions/ui/page_kit.h"

#include "cfgtool/config_image.h"
#include "cfgtool/device_param.h"
#include "cfgtool/tool_command_ids.h"
#include "cfgtool/ui/tool_images.h"
#include "platform/gui/dialog_buttons.h"

#include <wx/sizer.h>
#include <wx/translation.h>

// Connects the function pages to the configuration image and builds their button row. An id and a
// buffer go to DispatchImageParam with the wanted operation, and its result comes straight back to
// the page.
bool LoadParamBlock(uint32_t id, uint8_t* data) { return DispatchImageParam(id, DevParamOp::Load, data); }
bool StoreParamBlock(uint32_t id, uint8_t* data) { return DispatchImageParam(id, DevParamOp::Store, data); }

// The row is in no sizer yet; the caller adds it. Default carries kToolDefault, the id to which
// pages bind their reset handler.
wxSizer* MakeApplyRow(wxWindow* parent, int indent, bool withDefault) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(indent);
    if (withDefault)
        row->Add(MakeLabelButton(parent, kToolDefault, wxGetTranslation("Default")), 0, wxRIGHT, 5);
    row->Add(MakeLabelButton(parent, kToolApply, wxGetTranslation("&Apply")));
    return row;
}

wxBitmap GetStatePageImage() { return GetConfigToolBitmap(86); }
wxBitmap GetFunctionPageImage() { return GetCategoryOtherImage(); }
