// The system block dialog's Read controller sequence.
#include "ctrlconfig/read_controller.h"

#include "link/controller_access.h"
#include "link/rs232.h"
#include "model/ladder_doc.h"
#include "model/system_block.h"
#include "transfer/program_transfers.h"
#include "transfer/transfer_host.h"

#include <algorithm>

namespace ctrlconfig {

ReadControllerOutcome ReadControllerSystemBlock(CProgramTransfers& transfers, CControllerAccess& access,
                                                CLadderDoc* doc) {
    if (!doc)
        return ReadControllerOutcome::NoProject;
    CRS232& link = transfers.Link();
    // Declared before Connect and released by its destructor, so each early return below also
    // frees the link.
    CLinkLock lock(link);
    if (!link.Connect())
        return ReadControllerOutcome::NotConnected;
    if (!access.CheckControllerType(true))
        return ReadControllerOutcome::WrongType;
    const int locked = access.CheckControllerLock(kLockDownload, true);
    if (locked == kControllerLocked)
        return ReadControllerOutcome::Locked;
    // kControllerUnlock and kControllerUnlocked are different results. After the password is sent
    // the lock is queried again, and only kControllerUnlocked goes on to the upload.
    if (locked == kControllerUnlock &&
        (!access.SendOnlinePassword() || access.CheckControllerLock(kLockDownload, false) != kControllerUnlocked))
        return ReadControllerOutcome::PasswordFailed;
    if (!transfers.UploadParameters())
        return ReadControllerOutcome::UploadFailed;
    size_t size = 0;
    const uint8_t* buffer = transfers.Host().GetParameterBuffer(&size);
    if (!buffer)
        return ReadControllerOutcome::UploadFailed;
    // This has to be a copy: SetSystemBlock replaces the record, and a reference would then
    // compare equal to itself.
    const SystemBlock before = doc->GetSystemBlock();
    // The cap passes on no more than one system block of a larger buffer; a shorter buffer goes in
    // with its own size.
    if (doc->SetSystemBlock(buffer, std::min(size, kControllerSystemBlockSize)) != kSysBlockTaken)
        return ReadControllerOutcome::InvalidBlock;
    // An equal block returns before SetModified, so reading it leaves the project's modified state
    // alone.
    if (doc->GetSystemBlock() == before)
        return ReadControllerOutcome::Unchanged;
    doc->SetModified(true);
    return ReadControllerOutcome::Changed;
}

}  // namespace ctrlconfig
