// The detection worker's loop.
#include "link/rs232_auto_link_thread.h"

#include "base/clock.h"

// Runs connection attempts on a worker thread. Request stores the settings under requestMutex_ and
// then raises requestFlag_; Entry lowers the flag, copies the settings, calls TryConnect under the
// link lock and posts the result under command_, which the constructor picks by the link's
// variant.
CRs232AutoLinkThread::CRs232AutoLinkThread(CRS232& link, ICommandPoster& target)
    : link_(link),
      target_(target),
      command_(link.GetVariant() == LinkVariant::ConfigTool ? kCmdAutoLinkAnswerConfig : kCmdAutoLinkAnswerIde) {}

CRs232AutoLinkThread::~CRs232AutoLinkThread() { thread_.Stop(); }

bool CRs232AutoLinkThread::Run() { return thread_.Start([this] { Entry(); }); }

void CRs232AutoLinkThread::Request(const LinkSettings& trial) {
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        trial_ = trial;
    }
    requestFlag_.store(true);
}

void CRs232AutoLinkThread::Entry() {
    while (!thread_.StopRequested()) {
        // Tests and clears in one step, so a request raised during an attempt is kept for the next
        // pass.
        if (requestFlag_.exchange(false)) {
            LinkSettings trial;
            {
                std::lock_guard<std::mutex> lock(requestMutex_);
                trial = trial_;
            }
            int result;
            {
                CLinkLock lock(link_);
                inLinkLock_.store(true);
                result = link_.TryConnect(trial);
                inLinkLock_.store(false);
            }
            target_.PostCommand(command_, result);
        }
        Clock().SleepMs(2);
    }
}
