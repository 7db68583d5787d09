/*
 * Keeps one process-wide list of chat command listeners and treats each text as plain chat.
 */
#include "Game/Comm/CommCli.h"

#include "Core/Collections/NotifyList.h"

namespace {

// Built on first use, so registration works even during static initialization.
TNotifyList<ICommNotify>& CommNotifyList() {
    static TNotifyList<ICommNotify> s_commNotify;
    return s_commNotify;
}

}  // namespace

void CommAddNotify(ICommNotify* notify) {
    if (!CommNotifyList().Contains(notify))
        CommNotifyList().Add(notify);
}

void CommRemoveNotify(ICommNotify* notify) {
    CommNotifyList().Remove(notify);
}

bool CommHasNotify(const ICommNotify* notify) {
    return CommNotifyList().Contains(notify);
}

uint32_t CommCliProcess(const char16_t*) {
    return 0;
}
