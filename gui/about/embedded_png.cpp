// Pictures embedded in the program as PNG data.
#include "gui/about/embedded_png.h"

#include <wx/image.h>
#include <wx/mstream.h>

// Decodes the bytes through wxImage, first registering the PNG handler if none is present.
wxBitmap BitmapFromPng(const unsigned char* data, size_t size) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    // Reads the caller's bytes in place; they need only outlive this call.
    wxMemoryInputStream in(data, size);
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG))
        return wxNullBitmap;
    return wxBitmap(image);
}
