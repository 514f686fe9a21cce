// Reads the connected controller's system block into the open project's record: connect, type
// check, download lock (with the online password when the user unlocks), upload, take-over. The
// link lock is held from the connection to the end, so the polling threads wait meanwhile.
#pragma once

class CControllerAccess;
class CLadderDoc;
class CProgramTransfers;

namespace ctrlconfig {

enum class ReadControllerOutcome {
    NoProject,
    NotConnected,
    WrongType,
    Locked,          // locked and the user did not unlock
    PasswordFailed,  // the online password was cancelled, refused or did not unlock
    UploadFailed,
    InvalidBlock,    // the block read fails its check: the record stays as it was
    Unchanged,       // a valid block equal to the record
    Changed,         // the record was replaced; the project is marked modified
};

// The upload lands in the transfer host's parameter buffer.
ReadControllerOutcome ReadControllerSystemBlock(CProgramTransfers& transfers, CControllerAccess& access,
                                                CLadderDoc* doc);

}  // namespace ctrlconfig
