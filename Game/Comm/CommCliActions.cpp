/*
 * Carries out party, wiki and looking-for-group chat commands through the host passed in, keeping
 * no state of its own.
 */
#include "Game/Comm/CommCliActions.h"

#include "Core/Common/Guid.h"
#include "Services/Url/Url.h"

namespace {

constexpr unsigned COMM_WIKI_ADDRESS_BYTES = 1024;

}  // namespace

void CommCliPartyRequest(ICommCliHost& host, const char16_t* rest, bool join) {
    if (*rest) {
        join ? host.JoinParty(rest) : host.InviteToParty(rest);
        return;
    }
    // With no name typed, the selected player is the target; without a selection nothing happens.
    Guid userId = {};
    if (!host.GetSelectedPlayerUser(&userId))
        return;
    join ? host.JoinParty(userId) : host.InviteToParty(userId);
}

void CommCliOpenWiki(ICommCliHost& host, const char16_t* rest) {
    char address[COMM_WIKI_ADDRESS_BYTES];
    if (*rest)
        UrlSearchWiki(rest, COMM_WIKI_ADDRESS_BYTES, address);
    else
        UrlFormatId(URL_ID_WIKI, COMM_WIKI_ADDRESS_BYTES, address);
    host.OpenAddress(address);
}

void CommCliToggleLookingForGroup(ICommCliHost& host) {
    uint32_t status = 0;
    if (!host.GetStatus(&status))
        return;
    // A toggle: any status other than looking for group switches it on, and only that direction
    // notifies the listeners, after the status is set.
    if (status == COMM_PRESENCE_LOOKING_FOR_GROUP) {
        host.SetStatus(COMM_PRESENCE_ONLINE);
        return;
    }
    host.SetStatus(COMM_PRESENCE_LOOKING_FOR_GROUP);
    CommNotifyStateChanged();
}
