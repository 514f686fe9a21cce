// The machine-type database: the list of machine types (m_type.dat) and the description of the
// current one (MachineInfo), which decides the categories, channels, protocols and sizes a
// configuration has (the page table says which field counts which page); the dumps for the log
// and the channel and protocol lookups.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

class DocCat_page;

// What the configuration image can hold; a description declaring more is refused.
enum {
    kMaxUartChannels = 8,
    kMaxTcpChannels = 16,
    kMaxDlogs = 16,
    kMaxMemoryTypes = 16,
    kMaxAddressGroups = 8,
    kMaxRouterTables = 9,
    kRouterOwnerSlots = 32,
    kMaxCmdEntries = 16,
    kMaxCmdRomSize = 8192,
    kMaxRecipients = 6,
    kMaxDiSoeChannels = 12,
    kMaxAiSoeChannels = 32,
    kMaxDlogSources = 16,
    kMaxTriggerKinds = 4,
    kMaxSystemEvents = 8,
    kMaxUserEvents = 16,
    kMaxDiChannelNames = 12,
    kMaxAiDataAreas = 3,
    kMaxDlogMarks = 3,
    kMaxDlogSaveModes = 3,
};

struct ChannelInfo {
    int id = 0;
    wxString name;
    std::vector<wxString> protocols;  // short names, in the description's order
    int routerTable = -1;
    int addressGroup = -1;  // TCP only
    int baudCount = 2;      // UART only: rates offered from 4800 up
    int cmdEntry = -1;
    bool offersMaster = false;     // "mbm" (UART) or "mbmTcp" (TCP)
    bool offersUart2Tcp = false;   // UART
    bool offersCLF2500 = false;    // "mCLF2500" (UART)
};

struct DlogInfo {
    int triggerCount = 0;
    wxString triggerNames[kMaxTriggerKinds];
    int triggerMin[kMaxTriggerKinds] = {};
    int triggerMax[kMaxTriggerKinds] = {};
    int markCount = 0;
    wxString markNames[kMaxDlogMarks];
    int saveModeCount = 0;
    wxString saveModeNames[kMaxDlogSaveModes];
    int sourceCount = 1;
};

struct MachineInfo {
    wxString name;
    int downAllEn = 0;

    // MACHINE: enables of the page categories 1 to 8.
    int MCU_EN = 0, PUBLIC_EN = 0, COMM_EN = 0, EMAIL_EN = 0, SOE_EN = 0, DLOGFS_EN = 0, IO_EN = 0,
        BOARD_EN = 0;

    // MCU
    int mcuEn = 0, RetenRage = 0, infillter = 0, outFreeze = 0, secret = 0, mcuState = 0;
    int sysVoltageMin = 14;

    // PUBLIC
    int dataAreaEn = 0, dcenterEn = 0;
    wxString vMtyName[kMaxMemoryTypes];
    int vMtySize[kMaxMemoryTypes] = {};
    int vMtyCount = 0;  // items when every item parsed, else 0
    int vMtyParsed = 0; // names and sizes filled
    int RetentiveRange1 = 0, RetentiveRange2 = 0;

    // COMM
    int chnCount = 0, uartCount = 0, tcpCount = 0;
    ChannelInfo uart[kMaxUartChannels];
    ChannelInfo tcp[kMaxTcpChannels];
    int lenDns = 0, lenHostname = 0, eNetHw = 0, routerTbls = 0, dnsGroup = 0, Tcp_Upxn_dcMax = 0;
    DocCat_page* routerOwners[kRouterOwnerSlots] = {};
    int cmdGroup = 0, cmd_romSize = 0, cmd_run_bufSize = 0;
    std::vector<wxString> upxNProtocol, upxNUid, upxNfmt;
    wxString upxEsName[kMaxSystemEvents];
    int commState = 0;

    // EMAIL
    int emailEn = 0, lenService = 0, lenName = 0, lenPassword = 0, lenFrom = 0, lenFoot = 0, LenToAddr = 0,
        toCount = 0;
    int toTriggerCount = 0;
    wxString toTriggerName[kMaxTriggerKinds];
    int toTriggerMin[kMaxTriggerKinds] = {};
    int toTriggerMax[kMaxTriggerKinds] = {};
    int toEsFlag[kMaxSystemEvents] = {};
    wxString toEsName[kMaxSystemEvents];
    int toEuFlag[kMaxUserEvents] = {};
    int emailState = 0;

    // SOE
    int dien = 0, aien = 0, diChannelCount = 0;
    int diChannelNameCount = 0;
    int diChannelNumber[kMaxDiChannelNames] = {};
    wxString diChannelName[kMaxDiChannelNames];
    int aiChannelCount = 0;
    int aiDataAreaCount = 0;
    int aiDataAreaUnit[kMaxAiDataAreas] = {};
    int aiDataAreaSize[kMaxAiDataAreas] = {};
    wxString aiDataAreaName[kMaxAiDataAreas];
    int soeState = 0;

    // DLOGFS
    int dlogCount = 0;
    DlogInfo dlog[kMaxDlogs];
    int dlogState = 0;

    // IO and BOARD: no key fills them.
    int ioCount0 = 0, ioCount1 = 0, ioState = 0, boardCount = 0, boardState = 0;

    // Size of a memory type of vMtyProp by exact name; 0 when absent or the list is broken.
    int MemoryTypeSize(const wxString& typeName) const;
};

// The one description of the current machine type.
MachineInfo& GetMachineInfo();

struct MachineList {
    int toolsVersion = 0;
    std::vector<wxString> names;
};
const MachineList& GetMachineList();
// True when name is a machine type of the list and may name a file.
bool IsListedMachine(const wxString& name);

// Installs the shipped machine files the settings folder lacks (InstallMachineDatabase), then
// reads m_type.dat of its cfg_machine; a missing file gives an empty list.
void LoadMachineList();
// Reads a list from explicit text (tests, and the loader itself).
void SetMachineListFromFile(const wxString& path);

enum MachineLoadResult {
    kMachineLoaded,   // description read (a missing file reads as empty, as if every key were absent)
    kMachineUnknown,  // the name is not in the machine list: nothing read, all defaults
    kMachineRefused,  // the description declares more than the image holds: message shown, all defaults
};
// Replaces GetMachineInfo() with the named description; messages go to the user prompt and the log.
MachineLoadResult LoadMachineDescription(const wxString& name);
// Same, from an explicit file (the name is not checked against the list).
MachineLoadResult LoadMachineDescriptionFile(const wxString& path);

wxString DumpMachineList();
wxString DumpMachineInfo();

// Items of a "|" list, trimmed; empty items are dropped.
void SplitBarList(const wxString& text, std::vector<wxString>* items);

wxString ChannelNameFromId(int id);
int ChannelIdFromName(const wxString& name);

// A name the description gives for a choice item or an event (trigger kinds, system events, upload
// formats), as the user sees it: through the message catalog, empty staying empty. Such items are
// chosen and stored by position, never by this text.
wxString MachineNameText(const wxString& name);

// Channel lists behind the choice fillers of machine_choices.h.
std::vector<const ChannelInfo*> UartChannelsOffering(bool ChannelInfo::*flag);
std::vector<const ChannelInfo*> TcpChannelsOffering(bool ChannelInfo::*flag);
