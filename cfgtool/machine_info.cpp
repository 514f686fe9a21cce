// Loading of the machine list and the machine descriptions, their checks and messages, the dumps
// and the channel lookups.
#include "cfgtool/machine_info.h"

#include "base/app_folders.h"
#include "base/text.h"
#include "base/user_prompt.h"
#include "cfgtool/config_pages.h"
#include "cfgtool/ini_file.h"
#include "cfgtool/protocol_codes.h"
#include "cfgtool/tool_folders.h"

#include <wx/log.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdlib>

namespace {

// The one description that the loaders overwrite in place and the lookups, dumps and channel lists
// read. Nothing here locks it, so loading and reading belong on one thread.
MachineInfo g_machine;
MachineList g_machineList;

// A small cursor for the scanf patterns of the description lists ("%[^,]", "%d", ",").
class CItemScanner {
public:
    // Each method reads from pos_ and moves it past what it took, so calls chained with && follow
    // a pattern from left to right. Output arguments are written only on success.
    explicit CItemScanner(const wxString& text) : text_(text) {}

    // Takes everything up to stop, which stays unread for a following Literal. Blanks inside are
    // kept, so "DI 1,3" gives "DI 1"; an empty name fails, as "%[^,]" does.
    bool Name(wxString* out, wxUniChar stop = ',') {
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != stop) ++pos_;
        if (pos_ == start) return false;
        *out = text_.Mid(start, pos_ - start);
        return true;
    }
    bool Word(wxString* out) {  // "%s"
        SkipBlanks();
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t') ++pos_;
        if (pos_ == start) return false;
        *out = text_.Mid(start, pos_ - start);
        return true;
    }
    bool Int(int* out) {  // "%d"
        SkipBlanks();
        // Works on a local position, so a lone sign or a non-digit fails without being consumed.
        size_t p = pos_;
        bool negative = false;
        if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) negative = text_[p++] == '-';
        size_t digits = p;
        long v = 0;
        while (p < text_.size() && text_[p] >= '0' && text_[p] <= '9') {
            // Digits past the ninth are consumed but not added, which keeps v below 1000000000 and
            // within an int. "12345678901" gives 123456789 and leaves nothing of the number
            // unread.
            if (v < 100000000) v = v * 10 + (text_[p].GetValue() - '0');
            ++p;
        }
        if (p == digits) return false;
        pos_ = p;
        *out = static_cast<int>(negative ? -v : v);
        return true;
    }
    bool Literal(wxUniChar c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

private:
    void SkipBlanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    wxString text_;  // a copy: callers pass temporaries
    size_t pos_ = 0;
};

// "%[^,],%d"
bool ScanNameInt(const wxString& item, wxString* name, int* a) {
    // Reads into locals and copies them out only when the whole pattern matched, so a broken item
    // leaves the caller's array slot at its defaults. The two scanners below keep the same rule.
    // Text after the last number is ignored.
    CItemScanner s(item);
    wxString n;
    int v = 0;
    if (!s.Name(&n) || !s.Literal(',') || !s.Int(&v)) return false;
    *name = n;
    *a = v;
    return true;
}

// "%[^,],%d,%d"
bool ScanNameIntInt(const wxString& item, wxString* name, int* a, int* b) {
    CItemScanner s(item);
    wxString n;
    int v = 0, w = 0;
    if (!s.Name(&n) || !s.Literal(',') || !s.Int(&v) || !s.Literal(',') || !s.Int(&w)) return false;
    *name = n;
    *a = v;
    *b = w;
    return true;
}

// "%d,%[^,]"
bool ScanIntName(const wxString& item, int* a, wxString* name) {
    CItemScanner s(item);
    int v = 0;
    wxString n;
    if (!s.Int(&v) || !s.Literal(',') || !s.Name(&n)) return false;
    *a = v;
    *name = n;
    return true;
}

// "%d" (leading part of the item)
bool ScanInt(const wxString& item, int* a) {
    CItemScanner s(item);
    return s.Int(a);
}

// The result is cleared before text is read, so text must not be an element of *items. Callers
// reuse one vector for several lists because of that clearing.
void SplitList(const wxString& text, wxUniChar sep, std::vector<wxString>* items) {
    items->clear();
    wxString cur;
    auto flush = [&]() {
        cur.Trim(true).Trim(false);
        // Dropping empty items closes the gap they leave: "a| |b" gives two items, with b at index
        // 1. Readers that go by position must allow for this.
        if (!cur.empty()) items->push_back(cur);
        cur.clear();
    };
    for (wxUniChar c : text) {
        if (c == sep) flush();
        else cur += c;
    }
    // The last item has no separator after it, so it is stored here.
    flush();
}

// Looks the UTF-8 text up in the message catalog; without a translation wxWidgets gives the text
// back unchanged.
wxString Tr(const char* text) { return wxGetTranslation(wxString::FromUTF8(text)); }

void ConfigFileError(const wxString& text) { UserPrompt().ShowError(text, Tr("config file error")); }

// Reads one channel descriptor; index checks report and leave the index at -1.
void ParseChannel(const wxString& value, bool isUart, const MachineInfo& m, ChannelInfo* ch) {
    *ch = ChannelInfo();
    // The fields go by position: id, name, protocols, router table, then baud count (UART) or
    // address group (TCP), then command entry. "3|COM1|mbm,Uart2Tcp|0|5|-1" for a UART gives id 3,
    // two protocols, table 0 when routerTbls is at least 1, five rates and no command entry. Since
    // empty items are dropped, an unused index needs a placeholder such as -1 to keep later fields
    // in place.
    std::vector<wxString> items;
    SplitBarList(value, &items);
    if (items.size() > 0) ScanInt(items[0], &ch->id);
    if (items.size() > 1) {
        CItemScanner s(items[1]);
        s.Word(&ch->name);
    }
    if (items.size() > 2) SplitList(items[2], ',', &ch->protocols);
    int v = -1;
    // A negative or unreadable index means that no table is assigned and is not reported. An index
    // at or past routerTbls is reported, but loading goes on with routerTable at -1. The address
    // group and command entry below follow the same pattern, so the three counts must be read
    // before any channel.
    if (items.size() > 3 && ScanInt(items[3], &v) && v >= 0) {
        if (v < m.routerTbls) {
            ch->routerTable = v;
        } else {
            ConfigFileError(wxString::Format(
                U8("错误:下位机共有%d张路由表, %s分配的路由表号%d未包含在下位机表中."), m.routerTbls, ch->name, v));
        }
    }
    if (items.size() > 4) {
        v = -1;
        if (isUart) {
            // Clamps the number of rates: 12 becomes 8, 0 becomes 2 and 5 stays 5. An unreadable
            // item leaves the default of 2.
            if (ScanInt(items[4], &v)) ch->baudCount = v > 8 ? 8 : (v < 1 ? 2 : v);
        } else if (ScanInt(items[4], &v) && v >= 0) {
            if (v < m.dnsGroup)
                ch->addressGroup = v;
            else
                ConfigFileError(wxString::Format(U8("error 校验%s dnsGroup=%d , dsn_Idx=%d"), ch->name, m.dnsGroup, v));
        }
    }
    v = -1;
    if (items.size() > 5 && ScanInt(items[5], &v) && v >= 0) {
        if (v < m.cmdGroup) {
            ch->cmdEntry = v;
        } else {
            wxString text = wxString::Format(U8("error 校验%s cmdGroup=%d , mcmd_Idx=%d"), ch->name, m.cmdGroup, v);
            // For a UART a bad command entry is only logged; for a TCP channel it is shown to the
            // user. In both cases cmdEntry stays -1.
            if (isUart) wxLogInfo("%s", text);
            else ConfigFileError(text);
        }
    }
    // Names are compared exactly, including case, because the INI reader ignores case in keys but
    // leaves values as written. The flags set here are what UartChannelsOffering and
    // TcpChannelsOffering filter by.
    for (const wxString& p : ch->protocols) {
        if (p == (isUart ? "mbm" : "mbmTcp")) ch->offersMaster = true;
        if (isUart && p == "Uart2Tcp") ch->offersUart2Tcp = true;
        if (isUart && p == "mCLF2500") ch->offersCLF2500 = true;
    }
}

void ParseDlog(const wxString& value, DlogInfo* d) {
    *d = DlogInfo();
    std::vector<wxString> items, sub;
    SplitBarList(value, &items);
    if (items.size() > 0) {
        // Triggers are separated by '@' inside the first bar item, each as name, minimum, maximum:
        // "Time,1,60@Count,1,100" fills two slots. The first broken trigger ends the list and
        // those before it are kept, so slots below triggerCount are always filled.
        SplitList(items[0], '@', &sub);
        for (const wxString& t : sub) {
            if (d->triggerCount >= kMaxTriggerKinds) break;
            int i = d->triggerCount;
            if (!ScanNameIntInt(t, &d->triggerNames[i], &d->triggerMin[i], &d->triggerMax[i])) break;
            ++d->triggerCount;
        }
    }
    if (items.size() > 1) {
        SplitList(items[1], ',', &sub);
        // Names past the fixed array size are ignored without a message, and so are save modes
        // below.
        for (size_t i = 0; i < sub.size() && i < kMaxDlogMarks; ++i) d->markNames[d->markCount++] = sub[i];
    }
    if (items.size() > 2) {
        SplitList(items[2], ',', &sub);
        for (size_t i = 0; i < sub.size() && i < kMaxDlogSaveModes; ++i) d->saveModeNames[d->saveModeCount++] = sub[i];
    }
    int v = 0;
    // When the fourth item is absent or unreadable, the default of one source stays. The value is
    // stored unchecked here; the second CheckLimits call in LoadFromIni judges it.
    if (items.size() > 3 && ScanInt(items[3], &v)) d->sourceCount = v;
}

void ReadNameList(const CIniFile& ini, const char* key, const wxString& whenEmpty, std::vector<wxString>* out) {
    SplitBarList(ini.Read(key), out);
    // Guarantees at least one entry, so an absent key still offers a choice.
    if (out->empty()) out->push_back(whenEmpty);
}

// Reads the "%d,%[^,]" event lists into flags and names.
void ReadEventNames(const wxString& value, int* flags, wxString* names) {
    // The number in each item is the slot it fills, not its place in the list: "2,Power|0,Start"
    // sets names[2] and names[0]. A repeated number keeps the last name.
    std::vector<wxString> items;
    SplitBarList(value, &items);
    int taken = 0;
    for (const wxString& item : items) {
        if (taken >= kMaxSystemEvents) break;
        int idx = 0;
        wxString n;
        if (!ScanIntName(item, &idx, &n)) continue;
        // Counts every item that parsed, even one whose number is then out of range, so such an
        // item uses up one of the kMaxSystemEvents places. Items that do not parse are skipped and
        // not counted.
        ++taken;
        if (idx < 0 || idx >= kMaxSystemEvents) continue;
        // The upload events pass null here because they keep names only.
        if (flags) flags[idx] = 1;
        names[idx] = n;
    }
}

// A row ties a key, used in the message, to the field it fills and the largest value allowed; zero
// is always allowed and negatives are not.
struct Limit {
    const char* key;
    int MachineInfo::*field;
    int max;
};

// Values that size fixed fields the pages write, or arrays the page table does not know; the
// page counts are limited by the image blocks of their rows.
const Limit kLimits[] = {
    {"/COMM/lenDns", &MachineInfo::lenDns, 32},
    {"/COMM/lenHostname", &MachineInfo::lenHostname, 32},
    {"/COMM/cmd_romSize", &MachineInfo::cmd_romSize, kMaxCmdRomSize},
    {"/EMAIL/lenService", &MachineInfo::lenService, 32},
    {"/EMAIL/lenName", &MachineInfo::lenName, 32},
    {"/EMAIL/lenPassword", &MachineInfo::lenPassword, 16},
    {"/EMAIL/lenFrom", &MachineInfo::lenFrom, 32},
    {"/EMAIL/lenFoot", &MachineInfo::lenFoot, 200},
    {"/EMAIL/LenToAddr", &MachineInfo::LenToAddr, 40},
    {"/EMAIL/toCount", &MachineInfo::toCount, kMaxRecipients},
    {"/SOE/diChannelCount", &MachineInfo::diChannelCount, kMaxDiSoeChannels},
    {"/SOE/aiChannelCount", &MachineInfo::aiChannelCount, kMaxAiSoeChannels},
};

// The first value past what the image holds, as a message text; empty when all fit.
wxString CheckLimits(const MachineInfo& m) {
    // Counts are judged before the loops further down, which index uart, tcp and dlog by them;
    // returning early keeps those loops within the checked ranges. Rows without a count field, a
    // key or a positive instance number set no limit.
    for (const ConfigPageRow& row : ConfigPages()) {
        if (!row.count || !row.countKey || row.instances <= 0) continue;
        const int v = m.*row.count;
        if (v < 0 || v > row.instances)
            return wxString::Format(Tr("%s = %d is outside 0..%d"), row.countKey, v, row.instances);
    }
    for (const Limit& l : kLimits) {
        int v = m.*l.field;
        if (v < 0 || v > l.max)
            return wxString::Format(Tr("%s = %d is outside 0..%d"), l.key, v, l.max);
    }
    // 255 is kept free because the id and name lookups use it for no channel.
    for (int n = 0; n < m.uartCount; ++n)
        if (m.uart[n].id < 0 || m.uart[n].id > 254)
            return wxString::Format(Tr("/COMM/uart%d: channel id %d is outside 0..254"), n, m.uart[n].id);
    for (int n = 0; n < m.tcpCount; ++n)
        if (m.tcp[n].id < 0 || m.tcp[n].id > 254)
            return wxString::Format(Tr("/COMM/tcp%d: channel id %d is outside 0..254"), n, m.tcp[n].id);
    for (int n = 0; n < m.dlogCount; ++n)
        if (m.dlog[n].sourceCount < 0 || m.dlog[n].sourceCount > kMaxDlogSources)
            return wxString::Format(Tr("/DLOGFS/dlog%d: %d sources are outside 0..%d"), n, m.dlog[n].sourceCount,
                                    kMaxDlogSources);
    return wxString();
}

// The report-only cross-checks over all channels, UART first.
void CrossCheckChannels(const MachineInfo& m) {
    // Pointers into m put both kinds into one list, so a UART and a TCP channel that share an
    // index are found as well.
    std::vector<const ChannelInfo*> all;
    for (int n = 0; n < m.uartCount; ++n) all.push_back(&m.uart[n]);
    for (int n = 0; n < m.tcpCount; ++n) all.push_back(&m.tcp[n]);

    int withRouter = 0, withGroup = 0;
    for (const ChannelInfo* c : all) {
        if (c->routerTable != -1) ++withRouter;
        if (c->addressGroup != -1) ++withGroup;
    }
    // With 3 tables and 5 channels that have one, the message gives 2 as the number of sharing
    // channels. This is logged only, since sharing a table matters only in router mode.
    if (withRouter > m.routerTbls)
        wxLogInfo("%s", wxString::Format(U8("警告:下位机共有%d张路由表, 有%d通道共享了路由表号，共享路由表的通道不能同时配置为路由模式。"),
                                         m.routerTbls, withRouter - m.routerTbls));
    if (withGroup > m.dnsGroup)
        UserPrompt().AskYesNoCancel(wxString::Format("error! comm->dnsGroup:%d < all dns_idx:%d", m.dnsGroup, withGroup),
                                    "ConfiglMachineInit_comm dnsGroup");
    // j starts after i, so each pair is compared once and -1 never counts as a match. Three
    // channels with the same group give three messages.
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i]->addressGroup != -1 && all[i]->addressGroup == all[j]->addressGroup)
                wxLogInfo("%s", wxString::Format(U8("error DnsIdx校验，有重复%s.dsn_Idx=%d, %s.dsn_Idx=%d"), all[i]->name,
                                                 all[i]->addressGroup, all[j]->name, all[j]->addressGroup));
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i]->routerTable != -1 && all[i]->routerTable == all[j]->routerTable)
                wxLogInfo("%s", wxString::Format(U8("警告: %s, %s 使用了相同的路由表%d，不能同时配置为路由模式"), all[i]->name,
                                                 all[j]->name, all[i]->routerTable));
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (all[i]->cmdEntry != -1 && all[i]->cmdEntry == all[j]->cmdEntry)
                ConfigFileError(wxString::Format(U8("error cmdGroup校验，有重复%s.mcmd_Idx=%d, %s.mcmd_Idx=%d"), all[i]->name,
                                                 all[i]->cmdEntry, all[j]->name, all[j]->cmdEntry));
}

int Int(const CIniFile& ini, const char* key, long def = 0) {
    // An absent or non-numeric value gives def. One beyond a thousand million either way becomes
    // -1 instead of being cut to an int: 2000000000 gives -1, which CheckLimits refuses for the
    // fields it covers. Fields without a limit keep the -1.
    long v = ini.ReadLong(key, def);
    return v > 1000000000 || v < -1000000000 ? -1 : static_cast<int>(v);
}

MachineLoadResult LoadFromIni(const CIniFile& ini) {
    // Fills the global description in place. The reset comes first because the counters below,
    // such as vMtyParsed and toTriggerCount, go up from zero and array slots are written only for
    // items that parse. The order is plain values and counts, limits, channels and data logs,
    // limits again, then cross-checks.
    MachineInfo& m = g_machine;
    m = MachineInfo();
    m.name = ini.Read("/NAME/name");
    m.downAllEn = Int(ini, "/views/downAllEn");

    // The page counts, with the keys the page table names.
    for (const ConfigPageRow& row : ConfigPages())
        if (row.count && row.countKey) m.*row.count = Int(ini, row.countKey);

    m.MCU_EN = Int(ini, "/MACHINE/MCU_EN");
    m.PUBLIC_EN = Int(ini, "/MACHINE/PUBLIC_EN");
    m.COMM_EN = Int(ini, "/MACHINE/COMM_EN");
    m.EMAIL_EN = Int(ini, "/MACHINE/EMAIL_EN");
    m.SOE_EN = Int(ini, "/MACHINE/SOE_EN");
    m.DLOGFS_EN = Int(ini, "/MACHINE/DLOGFS_EN");
    m.IO_EN = Int(ini, "/MACHINE/IO_EN");
    m.BOARD_EN = Int(ini, "/MACHINE/BOARD_EN");

    m.sysVoltageMin = Int(ini, "/MCU/sysVoltageMin", 14);

    std::vector<wxString> items;
    SplitBarList(ini.Read("/PUBLIC/vMtyProp"), &items);
    bool allParsed = true;
    for (const wxString& item : items) {
        // Stops before the arrays are full of more than they hold. Items past the limit are
        // ignored and do not mark the list as broken.
        if (m.vMtyParsed >= kMaxMemoryTypes) break;
        if (!ScanNameInt(item, &m.vMtyName[m.vMtyParsed], &m.vMtySize[m.vMtyParsed])) {
            allParsed = false;
            break;
        }
        ++m.vMtyParsed;
    }
    // One broken item makes the count 0, while the entries before it stay filled: "V,100|M" gives
    // vMtyParsed 1 and vMtyCount 0, so MemoryTypeSize returns 0 even for "V".
    m.vMtyCount = allParsed ? m.vMtyParsed : 0;
    m.RetentiveRange1 = Int(ini, "/PUBLIC/RetentiveRange1");
    m.RetentiveRange2 = Int(ini, "/PUBLIC/RetentiveRange2");

    m.chnCount = Int(ini, "/COMM/chnCount");
    m.lenDns = Int(ini, "/COMM/lenDns");
    m.lenHostname = Int(ini, "/COMM/lenHostname");
    m.Tcp_Upxn_dcMax = Int(ini, "/COMM/Tcp_Upxn_dcMax");
    m.cmd_romSize = Int(ini, "/COMM/cmd_romSize");
    m.cmd_run_bufSize = Int(ini, "/COMM/cmd_run_bufSize");
    ReadNameList(ini, "/COMM/upxNProtocol", Tr("<None>"), &m.upxNProtocol);
    ReadNameList(ini, "/COMM/upxNUid", Tr("<None>"), &m.upxNUid);
    ReadNameList(ini, "/COMM/upxNfmt", Tr("Debug"), &m.upxNfmt);
    ReadEventNames(ini.Read("/COMM/upxEs"), nullptr, m.upxEsName);

    m.lenService = Int(ini, "/EMAIL/lenService");
    m.lenName = Int(ini, "/EMAIL/lenName");
    m.lenPassword = Int(ini, "/EMAIL/lenPassword");
    m.lenFrom = Int(ini, "/EMAIL/lenFrom");
    m.lenFoot = Int(ini, "/EMAIL/lenFoot");
    m.LenToAddr = Int(ini, "/EMAIL/LenToAddr");
    m.toCount = Int(ini, "/EMAIL/toCount");
    SplitBarList(ini.Read("/EMAIL/toTriggerProp"), &items);
    for (const wxString& item : items) {
        int i = m.toTriggerCount;
        // The capacity test comes first, because the scan arguments take the addresses of slot i.
        // The first item that does not parse ends the list and the earlier ones stay counted; the
        // DI names and AI data areas below work the same way.
        if (i >= kMaxTriggerKinds || !ScanNameIntInt(item, &m.toTriggerName[i], &m.toTriggerMin[i], &m.toTriggerMax[i]))
            break;
        ++m.toTriggerCount;
    }
    ReadEventNames(ini.Read("/EMAIL/toEs"), m.toEsFlag, m.toEsName);
    {
        CItemScanner s(ini.Read("/EMAIL/toEu"));
        int first = 0, last = 0;
        // The range includes both ends: "0,7" sets flags 0 to 7. A range reaching outside the
        // array is ignored as a whole, not clipped, and a reversed one such as "7,0" sets nothing.
        if (s.Int(&first) && s.Literal(',') && s.Int(&last) && first >= 0 && last < kMaxUserEvents)
            for (int e = first; e <= last; ++e) m.toEuFlag[e] = 1;
    }

    m.diChannelCount = Int(ini, "/SOE/diChannelCount");
    SplitBarList(ini.Read("/SOE/diChannelNameProp"), &items);
    for (const wxString& item : items) {
        int i = m.diChannelNameCount;
        if (i >= kMaxDiChannelNames || !ScanNameInt(item, &m.diChannelName[i], &m.diChannelNumber[i])) break;
        ++m.diChannelNameCount;
    }
    m.aiChannelCount = Int(ini, "/SOE/aiChannelCount");
    SplitBarList(ini.Read("/SOE/aiDataAreaProp"), &items);
    for (const wxString& item : items) {
        int i = m.aiDataAreaCount;
        if (i >= kMaxAiDataAreas ||
            !ScanNameIntInt(item, &m.aiDataAreaName[i], &m.aiDataAreaUnit[i], &m.aiDataAreaSize[i]))
            break;
        ++m.aiDataAreaCount;
    }


    // Counts first: the channel and data-log arrays are sized by them.
    wxString refused = CheckLimits(m);
    // In the first check the channels and data logs still hold defaults, id 0 and one source,
    // which pass, so only counts and sizes can refuse the description at that point. Parsing
    // happens only when they fit.
    if (refused.empty()) {
        for (int n = 0; n < m.uartCount; ++n)
            ParseChannel(ini.Read(wxString::Format("/COMM/uart%d", n)), true, m, &m.uart[n]);
        for (int n = 0; n < m.tcpCount; ++n)
            ParseChannel(ini.Read(wxString::Format("/COMM/tcp%d", n)), false, m, &m.tcp[n]);
        for (int n = 0; n < m.dlogCount; ++n) ParseDlog(ini.Read(wxString::Format("/DLOGFS/dlog%d", n)), &m.dlog[n]);
        // The second check covers what parsing has just filled in, the channel ids and data-log
        // source counts.
        refused = CheckLimits(m);
    }
    if (!refused.empty()) {
        // m is the global itself, so the name is copied before the reset wipes it and can still
        // appear in the message.
        wxString name = m.name;
        m = MachineInfo();
        ConfigFileError(wxString::Format(Tr("The machine description \"%s\" is refused: %s."), name, refused));
        return kMachineRefused;
    }
    // Runs only on an accepted description, and what it reports does not change the result.
    CrossCheckChannels(m);
    // An absent or zero run buffer size falls back to the ROM size. A value of -1 from Int is not
    // replaced.
    if (m.cmd_run_bufSize == 0) m.cmd_run_bufSize = m.cmd_romSize;
    std::fill(std::begin(m.routerOwners), std::end(m.routerOwners), nullptr);
    return kMachineLoaded;
}

}  // namespace

int MachineInfo::MemoryTypeSize(const wxString& typeName) const {
    // A list with a broken item has a count of 0 and so names no size.
    for (int i = 0; i < vMtyCount; ++i)
        if (vMtyName[i] == typeName) return vMtySize[i];
    return 0;
}

MachineInfo& GetMachineInfo() { return g_machine; }
const MachineList& GetMachineList() { return g_machineList; }

bool IsListedMachine(const wxString& name) {
    // The name becomes part of a file path in LoadMachineDescription, so it must be a plain file
    // name even when the list contains it. The list comparison is exact, including case.
    if (!IsPlainFileName(name)) return false;
    return std::find(g_machineList.names.begin(), g_machineList.names.end(), name) != g_machineList.names.end();
}

void SetMachineListFromFile(const wxString& path) {
    CIniFile ini;
    // The result is not needed: a failed load leaves the reader empty, which gives version 0 and
    // no names. The old list is replaced in either case.
    ini.Load(path);
    g_machineList = MachineList();
    g_machineList.toolsVersion = static_cast<int>(ini.ReadLong("/MACHINEINFO/toolsVersion", 0));
    SplitBarList(ini.Read("/MACHINEINFO/machine"), &g_machineList.names);
}

void LoadMachineList() {
    InstallMachineDatabase();  // first start: the shipped database fills what is missing
    SetMachineListFromFile(GetMachineListPath());
}

MachineLoadResult LoadMachineDescription(const wxString& name) {
    if (!IsListedMachine(name)) {
        // Clearing keeps the previous machine's channels and sizes from being taken for those of
        // the unknown one.
        g_machine = MachineInfo();
        return kMachineUnknown;
    }
    return LoadMachineDescriptionFile(GetMachineDescriptionPath(name));
}

MachineLoadResult LoadMachineDescriptionFile(const wxString& path) {
    CIniFile ini;
    ini.Load(path);  // a missing file reads as empty
    return LoadFromIni(ini);
}

wxString DumpMachineList() {
    wxString out = wxString::Format("ConfigType info, version:%d, machineCount:%d, machine list:\n",
                                    g_machineList.toolsVersion, static_cast<int>(g_machineList.names.size()));
    // Numbers shown to the reader start at 1, while the names are indexed from 0.
    for (size_t i = 0; i < g_machineList.names.size(); ++i)
        out += wxString::Format("  %d. %s\n", static_cast<int>(i + 1), g_machineList.names[i]);
    return out;
}

wxString DumpMachineInfo() {
    const MachineInfo& m = g_machine;
    wxString out = wxString::Format("--this is machine info of \"%s\"-------------------------------\n", m.name);
    const struct {
        const char* name;
        int value;
    } enables[] = {{"MCU_EN", m.MCU_EN},     {"PUBLIC_EN", m.PUBLIC_EN}, {"COMM_EN", m.COMM_EN},
                   {"EMAIL_EN", m.EMAIL_EN}, {"SOE_EN", m.SOE_EN},       {"DLOGFS_EN", m.DLOGFS_EN},
                   {"IO_EN", m.IO_EN},       {"BOARD_EN", m.BOARD_EN}};
    for (const auto& e : enables) out += wxString::Format("  %-12s\t%d\n", e.name, e.value);
    // Writes one line per channel with its protocols numbered from 0 in the description's order,
    // for example "cnt=2:" followed by "0.mbm 1.Uart2Tcp". The lambda appends to out by reference,
    // so the call order below is the output order.
    auto channel = [&out](const ChannelInfo& c) {
        out += wxString::Format("  %-12s\tcnt=%d:\t", c.name, static_cast<int>(c.protocols.size()));
        for (size_t i = 0; i < c.protocols.size(); ++i)
            out += wxString::Format(" %d.%s", static_cast<int>(i), c.protocols[i]);
        out += "\n";
    };
    for (int n = 0; n < m.uartCount; ++n) channel(m.uart[n]);
    for (int n = 0; n < m.tcpCount; ++n) channel(m.tcp[n]);
    return out;
}

void SplitBarList(const wxString& text, std::vector<wxString>* items) { SplitList(text, '|', items); }

wxString ChannelNameFromId(int id) {
    // 255 stands for no channel and gives an empty name, as does an id no channel has. UART
    // channels are searched first, so when ids repeat, the first UART match wins.
    if (id == 255) return wxString();
    const MachineInfo& m = g_machine;
    for (int n = 0; n < m.uartCount; ++n)
        if (m.uart[n].id == id) return m.uart[n].name;
    for (int n = 0; n < m.tcpCount; ++n)
        if (m.tcp[n].id == id) return m.tcp[n].name;
    return wxString();
}

// In gettext catalogs the empty message id holds the catalog's header, so an empty name is
// returned without a lookup.
wxString MachineNameText(const wxString& name) { return name.empty() ? name : wxGetTranslation(name); }

int ChannelIdFromName(const wxString& name) {
    // The reverse of ChannelNameFromId: empty and unknown names both give 255. With repeated names
    // the first match wins, UART before TCP, so a name and its id convert both ways only while
    // both are unique.
    if (name.empty()) return 255;
    const MachineInfo& m = g_machine;
    for (int n = 0; n < m.uartCount; ++n)
        if (m.uart[n].name == name) return m.uart[n].id;
    for (int n = 0; n < m.tcpCount; ++n)
        if (m.tcp[n].name == name) return m.tcp[n].id;
    return 255;
}

std::vector<const ChannelInfo*> UartChannelsOffering(bool ChannelInfo::*flag) {
    // The pointers lead into g_machine, in description order. Loading another description rewrites
    // those same elements, so a kept pointer then shows the new machine's data or defaults; fetch
    // the list again after each load. The flag is a pointer to member, so one function serves
    // every protocol flag.
    std::vector<const ChannelInfo*> out;
    for (int n = 0; n < g_machine.uartCount; ++n)
        if (g_machine.uart[n].*flag) out.push_back(&g_machine.uart[n]);
    return out;
}

std::vector<const ChannelInfo*> TcpChannelsOffering(bool ChannelInfo::*flag) {
    // Among the offers flags only offersMaster is ever set for TCP channels, so asking for another
    // one gives an empty list.
    std::vector<const ChannelInfo*> out;
    for (int n = 0; n < g_machine.tcpCount; ++n)
        if (g_machine.tcp[n].*flag) out.push_back(&g_machine.tcp[n]);
    return out;
}
