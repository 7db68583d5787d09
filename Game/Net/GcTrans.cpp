/*
 * Runs the queued server transactions one at a time, in the order they were constructed.
 * GcPumpTransactions advances the head through connecting, sending and waiting until it must wait
 * or ends; ending unlinks it, calls Complete and deletes it. Replies and cancellations only mark a
 * transaction, and a later pump ends it. The router reaches the pump and the finish function
 * through hooks set by GcTransInitialize.
 */
#include "Game/Net/GcTransInt.h"

#include "Core/Common/Assert.h"
#include "Game/Net/GcGame.h"

namespace {

TList<Gc::GcTrans> s_queue;
uint32_t s_lastTransId;

uint32_t GcTransNextId() {
    // Zero is skipped on wrap-around: after 0xFFFFFFFF the next id is 1.
    if (++s_lastTransId == 0)
        s_lastTransId = 1;
    return s_lastTransId;
}

// The protocol's connection status and token.
StsErrorPacked GcTransConnStatus(uint32_t protocol, uint32_t* token) {
    if (protocol == GC_PROTOCOL_AUTH)
        return GcAuthGetStatus(token);
    *token = 0;
    return GcGameGetError();
}

// One step of the transaction's state machine; false once it stops for now.
bool GcTransStep(Gc::GcTrans* trans) {
    switch (trans->m_state) {
    case GC_TRANS_NEW:
        // A zero from Begin keeps the state, so the next pump calls it again.
        if (!trans->Begin())
            return false;
        trans->m_state = GC_TRANS_CONNECTING;
        return true;
    case GC_TRANS_CONNECTING: {
        const StsErrorPacked status = GcTransConnStatus(trans->m_protocol, &trans->m_token);
        if (status.code == GC_NET_PENDING)
            return false;
        if (status.code != GC_NET_SUCCESS) {
            // Returning true with an error set lets the loop in GcTransAdvance stop and end the
            // transaction, without Send having been called.
            trans->m_errInfo = status;
            return true;
        }
        trans->Send();
        trans->m_state = GC_TRANS_WAITING;
        return true;
    }
    case GC_TRANS_WAITING: {
        uint32_t token = 0;
        const StsErrorPacked status = GcTransConnStatus(trans->m_protocol, &token);
        if (status.code == GC_NET_SUCCESS) {
            // The same token means the connection that carried the request is still up, so the
            // reply is awaited. A different one means it was replaced: sent under token 5 and now
            // seeing 6, the request counts as lost.
            if (token == trans->m_token)
                return false;
            trans->m_errInfo = GcError(GC_NET_CONNECTION_LOST, GC_MODULE_TRANS, 634);
        } else if (status.code == GC_NET_PENDING) {
            trans->m_errInfo = GcError(GC_NET_CONNECTION_LOST, GC_MODULE_TRANS, 638);
        } else {
            trans->m_errInfo = status;
        }
        return true;
    }
    default:
        ASSERT_SWITCH_DEFAULT(trans->m_state);
        return false;
    }
}

void GcTransEnd(Gc::GcTrans* trans) {
    // Out of the queue first: a completion that queues and pumps new
    // requests must not reach (and end again) the one it completes.
    trans->m_link.Unlink();
    trans->Complete();
    if (trans->m_errInfo.code == 14 || (trans->m_kindWord & GC_TRANS_UPDATE_SIGNED_IN))
        GcUpdateSignedIn();
    delete trans;
}

// Advances one transaction; true when it ended (and was deleted).
bool GcTransAdvance(Gc::GcTrans* trans) {
    // An error or GC_TRANS_DONE ends the transaction. A step that returns true must therefore
    // change the state or set an error, or this loop would spin.
    while (!trans->m_errInfo.code && trans->m_state != GC_TRANS_DONE) {
        const uint32_t oldState = trans->m_state;
        if (!GcTransStep(trans))
            return false;
        ASSERTMSG(trans->m_errInfo.code || trans->m_state != oldState,
                  "m_errInfo.error || (m_state != oldState)");
    }
    GcTransEnd(trans);
    return true;
}

}  // namespace

namespace Gc {

GcTrans::GcTrans(uint32_t kindWord, uint32_t protocol)
    : m_kindWord(kindWord),
      m_protocol(protocol),
      m_errInfo(GcError(GC_NET_SUCCESS, GC_MODULE_TRANS, 539)),
      m_transId(GcTransNextId()) {
    // The class is polymorphic: its link offset is taken from the first one.
    const int linkOffset = int(reinterpret_cast<char*>(&m_link) - reinterpret_cast<char*>(this));
    if (s_queue.GetLinkOffset() != linkOffset)
        s_queue.SetLinkOffset(linkOffset);
    // Construction alone queues the transaction, and the queue then owns it: it must be allocated
    // with new, as GcTransEnd and GcTransShutdown delete it.
    s_queue.InsertTail(this);
}

GcTrans::~GcTrans() = default;  // the link unlinks itself

uint32_t GcTrans::Begin() {
    ASSERT(m_protocol == GC_PROTOCOL_AUTH);
    GcConnSelectAuthServer(GcAuthServerRecord{GC_AUTH_INDEX_KEEP, NetAddress{}});
    return 1;
}

void GcTrans::Finish(const StsErrorPacked& error) {
    // Marks only; Complete and deletion follow at the next pump, so a reply handler may still use
    // the transaction after this call.
    m_errInfo = error;
    m_state = GC_TRANS_DONE;
}

}  // namespace Gc

void GcPumpTransactions() {
    // Before the connection layer starts (and after it stops) requests wait.
    if (!GcConnGetContext())
        return;
    // The head is fetched again each round, since the previous one was deleted and its completion
    // may have queued more.
    while (Gc::GcTrans* head = s_queue.Head()) {
        if (!GcTransAdvance(head))
            return;
    }
}

void GcCancelTransactions(uint32_t mask) {
    for (Gc::GcTrans* trans = s_queue.Head(); trans; trans = s_queue.Next(trans)) {
        // Any shared high bit matches; otherwise the low 16 bits must equal the kind. So
        // 0x40000000 cancels each transaction flagged GC_TRANS_GAME, whatever its kind. Entries
        // are only marked and end when a pump reaches them.
        if (trans->m_kindWord & mask & 0xFFFF0000)
            trans->m_errInfo = GcError(GC_NET_CANCELLED, GC_MODULE_TRANS, 501);
        else if (trans->Kind() == (mask & GC_TRANS_KIND_MASK))
            trans->m_errInfo = GcError(GC_NET_CANCELLED, GC_MODULE_TRANS, 503);
    }
    if (mask & GC_TRANS_CLOSE_GAME)
        GcGameClose();
}

void GcCancelKind(uint32_t kind) {
    // The high bits are stripped so that only the exact kind matches, and no flag can cancel
    // others or close the game connection.
    GcCancelTransactions(kind & GC_TRANS_KIND_MASK);
    GcPumpTransactions();
}

Gc::GcTrans* GcTransFindWaiting(uint32_t transId, uint32_t kind) {
    Gc::GcTrans* head = s_queue.Head();
    // Only the head is ever advanced, so no other entry can be waiting. A cancelled head is
    // refused, which makes a late reply to it go unheeded.
    if (!head || head->m_transId != transId || head->m_state != GC_TRANS_WAITING ||
        head->m_errInfo.code)
        return nullptr;
    return !kind || head->Kind() == kind ? head : nullptr;
}

Gc::GcTrans* GcTransFind(uint32_t transId) {
    for (Gc::GcTrans* trans = s_queue.Head(); trans; trans = s_queue.Next(trans)) {
        if (trans->m_transId == transId)
            return trans;
    }
    return nullptr;
}

bool GcTransFinishWaiting(uint32_t transId, const StsErrorPacked& result) {
    Gc::GcTrans* trans = GcTransFindWaiting(transId);
    if (!trans)
        return false;
    trans->Finish(result);
    return true;
}

uint32_t GcTransQueueCount() {
    uint32_t count = 0;
    for (Gc::GcTrans* trans = s_queue.Head(); trans; trans = s_queue.Next(trans))
        ++count;
    return count;
}

void GcTransInitialize() {
    GcAccountReset();
    GcSrvSetTransactionHooks(GcPumpTransactions, GcTransFinishWaiting);
}

void GcTransShutdown() {
    GcStopReloginTimer();
    // Deleting the head also unlinks it, which moves the loop on. Complete is not called, so no
    // result is posted.
    while (Gc::GcTrans* head = s_queue.Head())
        delete head;
    GcSrvSetTransactionHooks(nullptr, nullptr);
}
