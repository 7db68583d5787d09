/*
 * Runs the conversations of a client thread through two slots, current and pending.
 * StartConversation fills the pending slot and ends the current conversation if there is one; the
 * new one then waits for PromotePending, or is promoted at once when nothing was open.
 * Conversations leave a slot through End, which tells the listeners, sends the end message and
 * drops the slot's reference. The context itself lives in a property slot and is made on first
 * use.
 */
#include "Game/Conversation/Cli/ConvCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Conversation/Cli/ConvCliContextInt.h"
#include "Game/Conversation/Cli/ConvCliMsg.h"

namespace ConversationClient {

namespace {

void* ConvContextCreate() {
    return new CContext;
}

void ConvContextDestroy(void* value) {
    // Cast back to the concrete class, because IContext has a protected destructor.
    delete static_cast<CContext*>(value);
}

// The initializer runs during static initialization to register the slot's procedures and the
// message tables; the bool exists to trigger it.
const bool s_convContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_CONVERSATION_CLIENT, ConvContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_CONVERSATION_CLIENT, ConvContextDestroy);
    ConvCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_convTestContext = nullptr;

}  // namespace

CContext::~CContext() {
    EndAll();
}

void CContext::End(IConversationInstance** slot) {
    IConversationInstance* conversation = *slot;
    if (!conversation)
        return;
    // The slot is cleared first, so that a listener that ends conversations
    // in its call finds this one gone.
    *slot = nullptr;
    conversation->NotifyEnding();
    ConvCliMsgSendEnd(conversation->GetHandle());
    m_notifyList.NotifyAll(&IConversationContextNotify::OnConversationEnded, conversation);
    // Released last, since the calls above still use the conversation.
    conversation->Release();
}

void CContext::PromotePending() {
    if (!m_pending)
        return;
    End(&m_current);
    // The pending slot's reference moves to the current slot, so no count changes.
    m_current = m_pending;
    m_pending = nullptr;
    IConversationInstance* current = m_current;
    // Keeps the object alive for NotifyLineFinished if a listener ends the conversation while it
    // hears of the start.
    current->AddRef();
    m_notifyList.NotifyAll(&IConversationContextNotify::OnConversationStarted, current);
    current->NotifyLineFinished();
    current->Release();
}

IConversationInstance* CContext::StartConversation(uint32_t sourceId, uint32_t lineId, uint32_t handle,
                                                   uint32_t kind, const char16_t* title) {
    auto* conversation = new CConversationInstance(sourceId, handle, lineId, kind, title);
    // This reference belongs to the slot and is given up in End.
    conversation->AddRef();
    // At most one conversation waits, so a newer one ends the one already pending.
    End(&m_pending);
    m_pending = conversation;
    if (m_current)
        End(&m_current);
    else
        PromotePending();
    // The caller's own reference, which the caller must release.
    conversation->AddRef();
    return conversation;
}

void CContext::EndConversation(uint32_t handle) {
    if (m_current && m_current->GetHandle() == handle)
        End(&m_current);
    else if (m_pending && m_pending->GetHandle() == handle)
        End(&m_pending);
}

IConversationInstance* CContext::FindConversation(uint32_t handle) {
    IConversationInstance* found = nullptr;
    if (m_current && m_current->GetHandle() == handle)
        found = m_current;
    else if (m_pending && m_pending->GetHandle() == handle)
        found = m_pending;
    if (found)
        found->AddRef();
    return found;
}

void CContext::AddNotify(IConversationContextNotify* notify) {
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "m_notifyArray[index] != notify");
}

void CContext::RemoveNotify(IConversationContextNotify* notify) {
    m_notifyList.RemoveTag(notify);
}

void CContext::EndAll() {
    // Ending the current conversation does not promote the pending one, so that needs its own
    // call.
    End(&m_current);
    End(&m_pending);
}

CContext* ConvCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_CONVERSATION_CLIENT])
        PropSetSlot(PROP_SLOT_CONVERSATION_CLIENT, ConvContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_CONVERSATION_CLIENT]);
}

}  // namespace ConversationClient

ConversationClient::IContext* ConvCliContextGet() {
    if (ConversationClient::s_convTestContext)
        return ConversationClient::s_convTestContext;
    return ConversationClient::ConvCliContextOwn();
}

void ConvCliContextSet(ConversationClient::IContext* context) {
    // One pointer for all threads, not owned here.
    ConversationClient::s_convTestContext = context;
}
