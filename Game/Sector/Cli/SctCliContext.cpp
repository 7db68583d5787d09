/*
 * Keeps a thread's current sector and reveal bits and passes changes on to the listeners. Setters
 * store the new state first and notify second, so a listener that reads the context back sees the
 * new value. Static initialisation registers the slot's create and destroy functions together with
 * the message table. SctCliContextOwn makes the context on demand, and SctCliContextGet puts the
 * test override in front of it.
 */
#include "Game/Sector/Cli/SctCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Sector/Cli/SctCliContextInt.h"
#include "Game/Sector/Cli/SctCliMsg.h"
#include "Services/WorldState/WorldState.h"

#include <algorithm>
#include <vector>

namespace SectorClient {

namespace {

enum : uint32_t { SCT_CONTENT_TYPE_SECTOR = 29 };

void* SctContextCreate() {
    return new CContext;
}

void SctContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The value is unused; initialising it is what runs the registrations.
const bool s_sctContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_SECTOR_CLIENT, SctContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_SECTOR_CLIENT, SctContextDestroy);
    SctCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_sctTestContext = nullptr;

// The bits the reveal set holds: the content's largest sector id (at
// least 1) plus one.
uint32_t SctRevealBitCount() {
    // Starting at 1 means that missing content, or content without sectors, still yields 2 bits
    // and so one word.
    uint32_t largest = 1;
    const Content::CContext* content = CnContextGet();
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content ? content->GetNext(SCT_CONTENT_TYPE_SECTOR, &cursor) : nullptr)
        largest = std::max(largest, static_cast<const Content::ISectorDef*>(def)->GetDataId());
    // Ids serve directly as bit numbers, so a largest id of 40 needs bits 0 to 40, which is 41.
    return largest + 1;
}

}  // namespace

CContext::~CContext() {
    // Listeners unlist themselves during this walk, so it has to cope with removal of the entry
    // being called.
    TagListForEach(m_notifyList, &ISectorNotify::OnSectorContextDestroyed);
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Front()");
}

void CContext::GetRevealBits(TFArray<uint32_t>* out) {
    ASSERTMSG(out, "revealBits");
    if (out)
        out->Set(m_revealBits.Words(), m_revealBits.WordCount());
}

void CContext::SetCurrentSector(const Content::ISectorDef* sectorDef) {
    // Without a sector the name is an empty CStrPtr, which clears the crash report's text instead
    // of leaving the old sector in it.
    const CStrPtr name = sectorDef ? sectorDef->GetName() : CStrPtr{};
    WorldStateSetMapSector(name.m_str);
    m_currentSector = sectorDef;
    m_notifyList.NotifyAll(&ISectorNotify::OnSectorEntered, sectorDef);
}

void CContext::RevealSector(const Content::ISectorDef* sectorDef, uint8_t flag) {
    ASSERTMSG(sectorDef, "sectorDef");
    if (!sectorDef)
        return;
    m_revealBits.Set(sectorDef->GetDataId());
    m_notifyList.NotifyAll(&ISectorNotify::OnSectorRevealed, sectorDef, flag);
}

void CContext::Clear() {
    m_revealBits.Reset();
    m_currentSector = nullptr;
}

void CContext::AddNotify(ISectorNotify* notify) {
    const bool added = m_notifyList.AddUnique(notify);
    ASSERTMSG(added, "!iterator.IsValid()");
}

void CContext::RemoveNotify(ISectorNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

void CContext::ReplaceRevealBits(const uint32_t* words, uint32_t count) {
    const uint32_t bits = SctRevealBitCount();
    // Rounds up to whole words: 41 bits give 1 + 1 = 2 words, 64 bits give exactly 2.
    const uint32_t wordCount = bits / 32 + (bits % 32 ? 1 : 0);
    ASSERTMSG(count == wordCount, "(sectorCount * sizeof(dword)) == m_revealBits.Bytes()");
    std::vector<uint32_t> sized(wordCount, 0);
    // The assert above does not bound the copy, the smaller of the two lengths does. One word sent
    // for two leaves the second at 0; a third word is ignored.
    std::copy_n(words, std::min(count, wordCount), sized.begin());
    m_revealBits.Assign(sized.data(), wordCount);
    m_notifyList.NotifyAll(&ISectorNotify::OnSectorRevealReset);
}

CContext* SctCliContextOwn() {
    PropContext* props = GetContextSafe();
    // The slot is per thread, so the check needs no lock.
    if (!props->slots[PROP_SLOT_SECTOR_CLIENT])
        PropSetSlot(PROP_SLOT_SECTOR_CLIENT, SctContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_SECTOR_CLIENT]);
}

}  // namespace SectorClient

// The message handlers call SctCliContextOwn directly, so a test context set here receives no
// messages.
SectorClient::IContext* SctCliContextGet() {
    if (SectorClient::s_sctTestContext)
        return SectorClient::s_sctTestContext;
    return SectorClient::SctCliContextOwn();
}

void SctCliContextSet(SectorClient::IContext* context) {
    SectorClient::s_sctTestContext = context;
}
