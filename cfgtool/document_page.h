// What the document needs of a settings page: reloading it from the configuration image. The
// page classes of the windows implement it; the document never owns a page.
#pragma once

class IDocumentPage {
public:
    virtual ~IDocumentPage() = default;
    // Fills the page's controls from the configuration image.
    virtual bool LoadFromDocument() = 0;
};
