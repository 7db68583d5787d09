/*
 * Ties an attack target to its owner gadget and relays the events of the owner's health meter to
 * whoever registered with the target. The constructor reads the create record, looks the owner up
 * and registers with the gadget and, if there is one, its meter. ForgetOwner undoes both
 * registrations, whether the target or the owner goes first. The listening bit shares m_flags with
 * the flag the server sets and tells whether m_ownerHealth may be used.
 */
#include "Game/Gadget/Cli/GdCliAttackTarget.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Gadget/Cli/GdCliContextInt.h"
#include "Game/Gadget/Cli/GdCliGadget.h"
#include "Game/Gadget/Cli/GdCliHealth.h"
#include "Game/Gadget/Cli/GdCliKinds.h"
#include "Game/Gadget/Cli/GdCliRecord.h"

namespace GadgetClient {

namespace {

// The prop boss behind a gadget, or null.
CGadgetPropBoss* GdCliPropBossOf(CGadget* gadget) {
    // The cast is unchecked, so IsPropBoss has to be asked first.
    return gadget && gadget->IsPropBoss() ? static_cast<CGadgetPropBoss*>(gadget) : nullptr;
}

}  // namespace

// The owner comes from the server: one that does not exist or has no health
// is reported, and the target stays without owner (or without its meter).
CGadgetAttackTarget::CGadgetAttackTarget(CContext* context, IAgent* agent, const uint8_t* record)
    : m_context(context), m_agent(agent) {
    const CRecordReader reader(record, ATTACK_TARGET_RECORD_BYTES);
    const uint32_t ownerId = reader.U32(0);
    if (reader.U8(4))
        m_flags |= ATTACK_TARGET_FLAG_SET;
    // The low half comes first: 0x11 at 5 and 0x22 at 9 give 0x0000002200000011.
    m_partKey = uint64_t(reader.U32(5)) | (uint64_t(reader.U32(9)) << 32);
    m_owner = context->FindGadget(ownerId);
    if (!m_owner) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: attack target %u names gadget %u, which does not exist",
               agent->GetAgentId(), ownerId);
        // The target lives on with a null m_owner, which the destructor and ForgetOwner both allow
        // for.
        return;
    }
    m_owner->AddNotify(static_cast<IGadgetNotify*>(this));
    // An owner without a meter is still kept and watched for its end; the listening bit stays
    // clear, so StopListening never touches the null m_ownerHealth.
    if (!m_owner->IsCombatant()) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: attack target %u names gadget %u, which has no health",
               agent->GetAgentId(), ownerId);
    } else {
        m_ownerHealth = m_owner->GetHealth();
        m_ownerHealth->AddNotify(this);
        m_flags |= ATTACK_TARGET_FLAG_LISTENING;
    }
    if (CGadgetPropBoss* propBoss = GdCliPropBossOf(m_owner))
        propBoss->AddAttackTarget(this);
}

CGadgetAttackTarget::~CGadgetAttackTarget() {
    // Has to come before ForgetOwner, which nulls m_owner and with it the way to the prop boss.
    if (CGadgetPropBoss* propBoss = GdCliPropBossOf(m_owner))
        propBoss->RemoveAttackTarget(this);
    ForgetOwner();
    // Listeners must have removed themselves by now; those left over are reported and then
    // unlinked.
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    while (TTagList<IHealthNotify>::CNode* node = m_notifyList.Head())
        m_notifyList.Remove(node);
}

IGadget* CGadgetAttackTarget::GetOwner() {
    return m_owner;
}

void CGadgetAttackTarget::GetVisualPosition(Vec3* out) {
    AgentView::IAvBase* visual = AgentViewFindAvAgent(m_agent);
    *out = visual ? visual->GetPosition() : Vec3{0.0f, 0.0f, 0.0f};
}

void CGadgetAttackTarget::OnHealthEvent(IHealth* health, uint32_t amount, const Content::ISkillDef* skillDef,
                                        IAgent* sourceAgent, IAgent* targetAgent) {
    // Targets of one owner share its meter, so each hears the events of all parts and drops those
    // that name another agent.
    if (targetAgent != m_agent)
        return;
    m_notifyList.NotifyAll(&IHealthNotify::OnHealthEvent, health, amount, skillDef, sourceAgent, targetAgent);
}

void CGadgetAttackTarget::OnHealthChanged(IHealth* health, float value) {
    m_notifyList.NotifyAll(&IHealthNotify::OnHealthChanged, health, value);
}

void CGadgetAttackTarget::OnMaxHealthChanged(IHealth* health, float max) {
    m_notifyList.NotifyAll(&IHealthNotify::OnMaxHealthChanged, health, max);
}

void CGadgetAttackTarget::OnHealthRateChanged(IHealth* health, float rate) {
    m_notifyList.NotifyAll(&IHealthNotify::OnHealthRateChanged, health, rate);
}

void CGadgetAttackTarget::OnHealthOwnerDestroyed(IGadget* owner) {
    // Clearing the listening bit here keeps a later OnGadgetDestroyed from telling the listeners a
    // second time. m_owner stays set until then.
    StopListening();
    m_notifyList.NotifyAll(&IHealthNotify::OnHealthOwnerDestroyed, owner);
}

// The owner goes before its meter: the target's listeners hear of the
// meter's end from here, and no later question reaches the gadget.
void CGadgetAttackTarget::OnGadgetDestroyed(IGadget* gadget) {
    if (gadget != m_owner)
        return;
    // Read before ForgetOwner, which clears the bit; without a meter the listeners have no end to
    // hear of.
    const bool listened = (m_flags & ATTACK_TARGET_FLAG_LISTENING) != 0;
    ForgetOwner();
    if (listened)
        m_notifyList.NotifyAll(&IHealthNotify::OnHealthOwnerDestroyed, gadget);
}

void CGadgetAttackTarget::OnCreated() {
    m_context->OnAttackTargetCreated(this);
}

void CGadgetAttackTarget::OnSignal(uint32_t, const AgentBehavior& behavior) {
    const CRecordReader data(behavior.Data(), behavior.bytes);
    // The empty check comes first, so that byte 0 exists when it is read.
    if (data.Bytes() == 0 || data.U8(0) != ATTACK_TARGET_SIGNAL_FLAG)
        return;
    if (!GdCliRecordFits("flag signal of an attack target", m_agent->GetAgentId(), data.Bytes(),
                         ATTACK_TARGET_SIGNAL_FLAG_BYTES))
        return;
    if (data.U8(1))
        m_flags |= ATTACK_TARGET_FLAG_SET;
    else
        m_flags &= ~uint32_t(ATTACK_TARGET_FLAG_SET);
    // Told after each flag signal that is long enough, even when the flag already had that value.
    m_context->OnAttackTargetChanged(this);
}

void CGadgetAttackTarget::OnUnbound() {
    m_context->DestroyAttackTarget(this);
}

void CGadgetAttackTarget::ForgetOwner() {
    StopListening();
    if (m_owner)
        m_owner->RemoveNotify(static_cast<IGadgetNotify*>(this));
    m_owner = nullptr;
}

void CGadgetAttackTarget::StopListening() {
    // A repeated call ends here: the bit is set only together with m_ownerHealth, so past this
    // line the pointer is set.
    if (!(m_flags & ATTACK_TARGET_FLAG_LISTENING))
        return;
    m_flags &= ~uint32_t(ATTACK_TARGET_FLAG_LISTENING);
    m_ownerHealth->RemoveNotify(this);
    m_ownerHealth = nullptr;
}

}  // namespace GadgetClient
