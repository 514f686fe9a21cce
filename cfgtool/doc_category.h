// Document categories: the document's index of which parameter blocks its machine type has. One
// category per page instance, with the ids of the blocks that travel with it; the channel
// categories also keep the router-table ownership up to date. The page table names the class of
// each page's category.
#pragma once

#include <wx/string.h>

#include <cstdint>

class IDocumentPage;

class DocCat_page {
public:
    enum { kMaxLinked = 8 };

    DocCat_page(IDocumentPage* page, uint32_t id, uint32_t value);
    virtual ~DocCat_page();
    DocCat_page(const DocCat_page&) = delete;
    DocCat_page& operator=(const DocCat_page&) = delete;

    // Brings derived state up to date; the base has none. Always true.
    virtual bool Check() { return true; }
    bool Refresh() { return Check(); }

    void AddLinked(uint32_t linkedId);
    bool HasLinked(uint32_t linkedId) const;

    uint32_t id;
    uint32_t linkedCount = 0;
    uint32_t linked[kMaxLinked] = {};
    uint32_t value;
    wxString name;
    IDocumentPage* page;  // not owned
};

class DocCat_mcu : public DocCat_page { using DocCat_page::DocCat_page; };
class DocCat_retentiverange : public DocCat_page { using DocCat_page::DocCat_page; };
class DocCat_inputfillter : public DocCat_page { using DocCat_page::DocCat_page; };
class DocCat_outputfreeze : public DocCat_page { using DocCat_page::DocCat_page; };
class DocCat_SecretProtect : public DocCat_page { using DocCat_page::DocCat_page; };
class DocCat_ethNethw : public DocCat_page { using DocCat_page::DocCat_page; };
class DocCat_dlog_file : public DocCat_page { using DocCat_page::DocCat_page; };
class DocCat_soedi : public DocCat_page { using DocCat_page::DocCat_page; };
class DocCat_soeai : public DocCat_page { using DocCat_page::DocCat_page; };

class DocCat_emailsend : public DocCat_page {
public:
    DocCat_emailsend(IDocumentPage* page, uint32_t id, uint32_t value);
};

// A UART or TCP channel: the channel's router table, address group and master-command entry
// (−1 when none), linked in that order; Check keeps the router-table owner slot.
class DocCat_channel : public DocCat_page {
public:
    ~DocCat_channel() override;
    bool Check() override;
    // Protocol code c runs the channel's router table.
    virtual bool IsRouterMode(uint8_t code) const = 0;

    int routerTable = -1;
    int addressGroup = -1;
    int cmdEntry = -1;

protected:
    DocCat_channel(IDocumentPage* page, uint32_t id, uint32_t value, bool uart);
};

class DocCat_chnuart : public DocCat_channel {
public:
    DocCat_chnuart(IDocumentPage* page, uint32_t id, uint32_t value);
    bool IsRouterMode(uint8_t code) const override { return code == 4 || code == 5; }
};

class DocCat_chntcp : public DocCat_channel {
public:
    DocCat_chntcp(IDocumentPage* page, uint32_t id, uint32_t value);
    bool IsRouterMode(uint8_t code) const override {
        uint8_t c = code & 0xFE;
        return c == 8 || c == 12;
    }
};

// (page, id, value) → a new category of one class.
using DocCatFactory = DocCat_page* (*)(IDocumentPage* page, uint32_t id, uint32_t value);
