/*
 * Runs the tutorial hints: one object per hint kind, restarted together when the controlled
 * player, the ready character or the account's done record changes. Each restart also rebuilds the
 * definition list that the journal walks with FindNextHint. Widgets' notices go in through Forward
 * to a single kind, while shows, closes and journal changes go out through m_notifier. The done
 * record is kept by the controlled player's account manager, so reading and marking both need that
 * player.
 */
#include "Game/Hint/HintContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Hint/HintKind.h"

namespace HintClient {

namespace {

// One pointer for the whole process, not per thread, and not owned: whoever sets it must set null
// again before that context dies.
IContext* s_hintTestContext = nullptr;

void* HintContextCreate() {
    // Turned into void* straight from CContext*, because the readers cast back to exactly that
    // type. CContext has two bases, so a base pointer stored here could be off by an offset.
    return new CContext;
}

void HintContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The contexts in the slots above the hint context's go first; the kinds
// leave them before.
void HintContextStopEarly(void* value) {
    static_cast<CContext*>(value)->StopHints();
}

// The bool only gives the registrations an initializer to run in. The stop slot has no create
// proc, since the constructor fills it, and its destroy proc must not delete: the client slot owns
// the same object.
const bool s_hintContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_HINT_CLIENT, HintContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_HINT_CLIENT, HintContextDestroy);
    PropRegisterDestroyProc(PROP_SLOT_HINT_STOP, HintContextStopEarly);
    return true;
}();

// The client slot is filled only after the constructor returns, so nothing the constructor calls
// may come back here: it would find the slot empty and build a second context.
CContext* HintContextOwnSlot() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_HINT_CLIENT])
        PropSetSlot(PROP_SLOT_HINT_CLIENT, HintContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_HINT_CLIENT]);
}

// The journal's definitions grow in steps of this many.
constexpr unsigned HINT_DEFS_GROW_SIZE = 64;

const Content::IHintDef* HintFindDef(uint32_t hintIndex) {
    const Content::CContext* content = CnContextGet();
    // The cast relies on every entry of HINT_CONTENT_TYPE being an IHintDef.
    return content ? static_cast<const Content::IHintDef*>(content->FindByDataId(HINT_CONTENT_TYPE, hintIndex))
                   : nullptr;
}

// The level and profession conditions; both pass without a character.
bool HintMeetsCharacterConditions(const Content::IHintDef& def) {
    const int32_t level = def.GetPrereqLevel();
    const uint32_t profession = def.GetPrereqProf();
    if (level == 0 && profession == HINT_PROFESSION_ANY)
        return true;
    const CharClient::CCharacter* character = HintControlledCharacter();
    if (!character)
        return true;
    const CharClient::CCoreStats* stats = character->GetCoreStats();
    // Widened so that the comparison stays signed even if GetLevel is unsigned. For a required
    // level of 10, level 5 fails and 10 passes. A character without stats fails a set condition,
    // unlike a missing character.
    if (level != 0 && (!stats || int64_t(stats->GetLevel()) < level))
        return false;
    return profession == HINT_PROFESSION_ANY || (stats && stats->GetProfession() == profession);
}

}  // namespace

CContext::CContext() {
    m_defs.SetGrowSize(HINT_DEFS_GROW_SIZE);
    CharClientContext()->AddNotify(this);
    PropSetSlot(PROP_SLOT_HINT_STOP, this);
}

CContext::~CContext() {
    // A context built later on this thread may have taken the slot; clearing it then would cost
    // that one its early stop.
    if (GetContextSafe()->slots[PROP_SLOT_HINT_STOP] == this)
        PropSetSlot(PROP_SLOT_HINT_STOP, nullptr);
    // Left first, so that a player or character event can no longer restart hints during the
    // teardown.
    if (CharClient::CContext* characters = CharClientContext())
        characters->RemoveNotify(this);
    // The kinds are still alive here, so those that listen to this context can leave the list
    // themselves.
    m_notifier.NotifyAll(&IHintContextNotify::OnHintContextDestroyed);
    ASSERTMSG(m_notifier.IsEmpty(), "m_notifier.IsEmpty()");
    // A listener that stayed is never called again.
    while (m_notifier.Head())
        m_notifier.Remove(m_notifier.Head());
    // Taken by reference so that the null lands in m_hints: while one kind is deleted, Forward and
    // GetHint see the earlier ones as missing.
    for (CHintKind*& hint : m_hints) {
        if (hint)
            hint->Stop();
        delete hint;
        hint = nullptr;
    }
    m_state = HINT_STATE_STOPPED;
}

// Says nothing about the hint itself being done; callers ask IsHintDone for that.
bool CContext::IsHintAvailable(uint32_t hintIndex) {
    const Content::IHintDef* def = HintFindDef(hintIndex);
    if (!def || !HintMeetsCharacterConditions(*def))
        return false;
    const CharClient::CPlayer* player = HintControlledPlayer();
    // Without an account IsHintDone answers false, which would block every hint that has a
    // prerequisite, so they are skipped instead.
    if (!player || !player->GetAccountMgr())
        return true;
    for (uint32_t i = 0; i < def->GetPrereqHintCount(); ++i) {
        const Content::IHintDef* prerequisite = def->GetPrereqHint(i);
        if (prerequisite && !IsHintDone(prerequisite->GetDataId()))
            return false;
    }
    return true;
}

void CContext::CloseHint(uint32_t hintIndex, bool dismissOnly) {
    // Marked before the notice, so a listener that asks IsHintDone during OnHintClosed gets the
    // new answer.
    if (!dismissOnly)
        MarkHintDone(hintIndex);
    m_notifier.NotifyAll(&IHintContextNotify::OnHintClosed, hintIndex, dismissOnly);
}

void CContext::CompleteHint(uint32_t hintIndex) {
    CloseHint(hintIndex, false);
}

const char16_t* CContext::GetSearchText() {
    return m_searchText.Length() ? m_searchText.Str() : nullptr;
}

// With categories 2, 0, 2 in m_defs, a walk for 2 from position 0 returns the first and leaves 1,
// returns the third and leaves 3, then returns null. A restart rebuilds the list, so a position
// must not be kept across one.
const Content::IHintDef* CContext::FindNextHint(int32_t category, uint32_t* iterator) {
    if (!iterator)
        return nullptr;
    while (*iterator < m_defs.Count()) {
        const Content::IHintDef* def = m_defs[(*iterator)++];
        if (category == HINT_CATEGORY_ALL || int64_t(def->GetCategory()) == category)
            return def;
    }
    *iterator = m_defs.Count();
    return nullptr;
}

bool CContext::IsHintDone(uint32_t hintIndex) {
    const CharClient::CPlayer* player = HintControlledPlayer();
    const CharClient::CAccountMgr* account = player ? player->GetAccountMgr() : nullptr;
    return account && account->IsFlagASet(hintIndex);
}

// The account manager's mark-done request tells the server; the account's
// bit set keeps it at once, before the server's record comes back.
void CContext::MarkHintDone(uint32_t hintIndex) {
    CharClient::CPlayer* player = HintControlledPlayer();
    CharClient::CAccountMgr* account = player ? player->GetAccountMgr() : nullptr;
    if (m_state == HINT_STATE_STOPPED || !account)
        return;
    // Checked before the bit is set and the request sent, so a refused index changes neither.
    if (hintIndex > HINT_INDEX_MARKABLE_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Error: hint: hint %u cannot be marked done (indices 0 to %u)", hintIndex,
               uint32_t(HINT_INDEX_MARKABLE_MAX));
        return;
    }
    account->SetFlagA(hintIndex);
    account->SendAccountOption(hintIndex);
    LogMsg(LOG_SEVERITY_DEBUG, "Hint: hint %u done", hintIndex);
}

void CContext::Resume() {
    // Stopped stays stopped: RestartHints alone leads out of that state.
    if (m_state == HINT_STATE_PAUSED)
        m_state = HINT_STATE_RUNNING;
}

void CContext::SetCategory(int32_t category) {
    // A new search text arrives under an unchanged category, so a repeated search must still
    // notify.
    if (category == m_category && category != HINT_CATEGORY_SEARCH)
        return;
    // Cleared while m_category still holds the old value, so selection listeners see the category
    // the hint was selected in.
    SetSelectedHint(nullptr);
    const int32_t previous = m_category;
    m_category = category;
    m_notifier.NotifyAll(&IHintContextNotify::OnHintCategoryChanged, previous);
}

void CContext::SetSelectedHint(const Content::IHintDef* hint) {
    if (hint == m_selectedHint)
        return;
    const Content::IHintDef* previous = m_selectedHint;
    m_selectedHint = hint;
    m_notifier.NotifyAll(&IHintContextNotify::OnHintSelectionChanged, previous);
}

void CContext::SetSearchText(const char16_t* text) {
    // Stored before the category changes, so a listener that reads GetSearchText during the notice
    // gets the new text.
    m_searchText.Set(text ? text : u"");
    SetCategory(HINT_CATEGORY_SEARCH);
}

void CContext::Pause() {
    if (m_state == HINT_STATE_RUNNING)
        m_state = HINT_STATE_PAUSED;
}

void CContext::ShowHint(uint32_t hintIndex) {
    m_notifier.NotifyAll(&IHintContextNotify::OnHintShown, hintIndex);
}

void CContext::AddNotify(IHintContextNotify* notify) {
    m_notifier.AddUnique(notify);
}

void CContext::RemoveNotify(IHintContextNotify* notify) {
    m_notifier.RemoveTag(notify);
}

template <class F>
void CContext::Forward(EHintKind kind, F call) {
    // Indexed without the range check GetHint has: pass a real kind, never HINT_KIND_COUNT.
    if (CHintKind* hint = m_hints[kind])
        call(*hint);
}

void CContext::OnMailDialogOpened() {
    Forward(HINT_KIND_MAIL, [](CHintKind& hint) { hint.OnMailDialogOpened(); });
}

void CContext::OnWaypointTravelConfirmed() {
    Forward(HINT_KIND_MAP_TRAVEL, [](CHintKind& hint) { hint.OnWaypointTravelConfirmed(); });
}

void CContext::OnStoryEntryHover(bool entered) {
    Forward(HINT_KIND_STORY, [entered](CHintKind& hint) { hint.OnStoryEntryHover(entered); });
}

void CContext::OnWvwScoreTimerVisible(bool visible) {
    Forward(HINT_KIND_WVW_SCORE, [visible](CHintKind& hint) { hint.OnWvwScoreTimerVisible(visible); });
}

void CContext::OnWvwScoreTimerUsed() {
    Forward(HINT_KIND_WVW_SCORE, [](CHintKind& hint) { hint.OnWvwScoreTimerUsed(); });
}

void CContext::OnWvwSupplyCounterShown() {
    Forward(HINT_KIND_WVW_SUPPLY, [](CHintKind& hint) { hint.OnWvwSupplyCounterShown(); });
}

void CContext::OnWeaponSetsShown() {
    Forward(HINT_KIND_WEAPON_SLOT, [](CHintKind& hint) { hint.OnWeaponSetsShown(); });
}

void CContext::AddFrameTime(float seconds) {
    Forward(HINT_KIND_ATTUNEMENT, [seconds](CHintKind& hint) { hint.OnFrameTime(seconds); });
}

// The journal lists the definitions the kinds found at this restart, in
// creation order: one kept from a content that was released since would
// dangle. Without a controlled player there is no lesson to give (the
// character select screen): every kind stops and nothing is looked up.
void CContext::StopHints() {
    // The objects, m_defs and m_state stay as they are; the next restart reuses the objects.
    for (CHintKind* hint : m_hints) {
        if (hint)
            hint->Stop();
    }
}

void CContext::RestartHints() {
    m_defs.SetCount(0);
    const bool player = HintControlledPlayer() != nullptr;
    for (uint32_t kind = 0; kind < HINT_KIND_COUNT; ++kind) {
        // A kind that HintKindCreate did not make stays null and is tried again at each restart
        // with a player.
        if (!m_hints[kind] && player)
            m_hints[kind] = HintKindCreate(EHintKind(kind), this);
        CHintKind* hint = m_hints[kind];
        if (!hint)
            continue;
        if (!player) {
            hint->Stop();
            continue;
        }
        hint->Start();
        // Asked after Start, which may have looked the definition up anew.
        if (const Content::IHintDef* def = hint->GetDef())
            m_defs.Add(def);
    }
    // A paused context stays paused through a restart. A restart without a player also leaves the
    // stopped state.
    if (m_state == HINT_STATE_STOPPED)
        m_state = HINT_STATE_RUNNING;
}

}  // namespace HintClient

HintClient::IContext* HintContextGet() {
    // While a test's context is set, the slot is not touched and no context is made for it.
    if (HintClient::s_hintTestContext)
        return HintClient::s_hintTestContext;
    return HintClient::HintContextOwnSlot();
}

void HintContextSet(HintClient::IContext* context) {
    HintClient::s_hintTestContext = context;
}

HintClient::CContext* HintContextOwn() {
    return HintClient::HintContextOwnSlot();
}
