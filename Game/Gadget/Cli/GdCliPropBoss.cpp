/*
 * Keeps a prop boss's phase records and attack targets, and follows the phase the server signals.
 * AddPhaseRecords files records by phase and preloads their effects; the destructor walks the same
 * records to release them. A signal only stores the phase number, and GetCurrentPhaseRecords looks
 * the records up on demand, so either may arrive first. Attack targets are plain pointers, not
 * deleted here.
 */
#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Gadget/Cli/GdCliAttackTarget.h"
#include "Game/Gadget/Cli/GdCliKinds.h"

#include <algorithm>

namespace GadgetClient {

namespace {

// The effect a phase record names; null when its id names none.
const Content::IEffectDef* GdCliPhaseEffect(const PropBossPhaseRecord& record) {
    const Content::CContext* content = CnContextGet();
    return content && record.contentId ? content->GetEffect(record.contentId) : nullptr;
}

}  // namespace

CGadgetPropBoss::~CGadgetPropBoss() {
    EffectClient::IContext* effects = EfCliContextGet();
    // One release per record, duplicates included, mirroring the one preload per record in
    // AddPhaseRecords.
    for (const std::unique_ptr<Phase>& phase : m_phases)
        for (const PropBossPhaseRecord& record : phase->records)
            if (const Content::IEffectDef* effectDef = GdCliPhaseEffect(record); effectDef && effects)
                effects->ReleasePreload(effectDef);
    for (CGadgetAttackTarget* attackTarget : m_attackTargets)
        attackTarget->ForgetOwner();
    m_attackTargets.clear();
}

void CGadgetPropBoss::OnBehaviorSignal(const CRecordReader& data) {
    CGadget::OnBehaviorSignal(data);
    if (!data.Bytes() || data.U8(0) != GADGET_SIGNAL_PROP_BOSS_PHASE || !SignalFits(data, 2))
        return;
    // Stored before the broadcast, so a listener asking for the current records gets the new
    // phase's.
    m_currentPhase = data.U8(1);
    Broadcast(&IGadgetNotify::OnPropBossPhaseChanged);
}

void CGadgetPropBoss::AddPhaseRecords(uint32_t phase, const TFArray<PropBossPhaseRecord>& records) {
    const auto before = [](const std::unique_ptr<Phase>& entry, uint32_t value) { return entry->phase < value; };
    // Keeps m_phases sorted with one entry per phase: with 1 and 3 present, 2 goes between them,
    // while another 3 appends to the existing entry.
    auto at = std::lower_bound(m_phases.begin(), m_phases.end(), phase, before);
    if (at == m_phases.end() || (*at)->phase != phase) {
        auto entry = std::make_unique<Phase>();
        entry->phase = phase;
        at = m_phases.insert(at, std::move(entry));
    }
    (*at)->records.AddArray(records);
    EffectClient::IContext* effects = EfCliContextGet();
    // Walks only the records just added; walking the whole entry would preload earlier ones again.
    for (const PropBossPhaseRecord& record : records)
        if (const Content::IEffectDef* effectDef = GdCliPhaseEffect(record); effectDef && effects)
            effects->PreloadEffect(effectDef);
}

void CGadgetPropBoss::AddAttackTarget(CGadgetAttackTarget* attackTarget) {
    m_attackTargets.push_back(attackTarget);
}

void CGadgetPropBoss::RemoveAttackTarget(CGadgetAttackTarget* attackTarget) {
    const auto found = std::find(m_attackTargets.begin(), m_attackTargets.end(), attackTarget);
    ASSERTMSG(found != m_attackTargets.end(), "Attack target not found.");
    if (found == m_attackTargets.end())
        return;
    *found = m_attackTargets.back();
    // The last pointer has filled the gap, so order is not kept: removing A from A, B, C leaves C,
    // B.
    m_attackTargets.pop_back();
}

IGadgetAttackTarget* CGadgetPropBoss::GetNextAttackTarget(uint32_t* index) {
    ASSERTMSG(index, "index");
    if (!index || *index >= m_attackTargets.size())
        return nullptr;
    // The caller starts with 0 and passes the same index back until null.
    return m_attackTargets[(*index)++];
}

const TFArray<PropBossPhaseRecord>* CGadgetPropBoss::GetCurrentPhaseRecords() {
    if (m_currentPhase == GADGET_PROP_BOSS_NO_PHASE)
        return nullptr;
    for (const std::unique_ptr<Phase>& entry : m_phases)
        if (entry->phase == m_currentPhase)
            return &entry->records;
    return nullptr;
}

}  // namespace GadgetClient
