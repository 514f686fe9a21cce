// Command and control ids of the configuration tool's main window: menus, buttons, the page
// book and the commands that the polling thread and the link post to the window.
#pragma once

enum ToolCommandId : int {
    kToolClearLog = 100,
    kToolFirmware = 101,  // "Export Menory Map ...": the firmware download
    kToolClearText = 102,
    kToolOpenUpload = 103,
    kToolExitButton = 104,
    kToolPageBook = 105,
    kToolSelectPageFirst = 120,
    kToolSelectPageLast = 220,

    kToolOpen = 5000,
    kToolClose = 5001,
    kToolNew = 5002,
    kToolSave = 5003,
    kToolSaveAs = 5004,
    kToolExit = 5006,
    kToolAbout = 5014,
    kToolOk = 5100,
    kToolCancel = 5101,
    kToolApply = 5102,
    kToolStaticLabel = 5105,
    kToolDefault = 5108,

    kToolRun = 6058,
    kToolStop = 6059,
    kToolDownloadItem = 6062,
    kToolUploadItem = 6063,
    kToolWriteAll = 6067,
    kToolReadAll = 6068,
    kToolReset = 6071,
    kToolRunningInfo = 6074,
    kToolSyncTime = 6075,
    kToolReadSoe = 6076,
    kToolDlogListUpdate = 6077,
    kToolCommSettings = 6094,
    kToolOnline = 6095,
    kToolOffline = 6096,  // also posted by the polling thread and after a reset
    kToolLinkState = 6097,  // posted by the polling thread: 1 state read, -1 not online
    kToolType = 6102,
    kToolDeviceLinked = 6137,  // posted by the link: 0 connected, 1 worker ended, 3 no answer
    kToolDirection = 6256,
    kToolOptions = 6257,
    kToolInfoOutBar = 6258,
    kToolSdFileTool = 6259,

    kToolLanguageCombo = 10085,
    kToolMachineCombo = 10143,
};
