/*
 * Builds the objectives and applies their later state changes. Constructors turn content ids into
 * definitions once, while the setters overwrite the changing fields and call NotifyUpdated last,
 * so that a listener reading back sees the complete new state. Setting the gadget of a defend
 * objective is the one change made without that call. Time left and gadget health are worked out
 * anew on each read.
 */
#include "Game/Objective/Cli/ObCliCaptureLocation.h"

#include "Core/Platform/Common/Time.h"
#include "Game/Gadget/Cli/GdCliContext.h"

namespace ObjectiveClient {

namespace {

using EPresence = CObjectiveText::EPresence;

}  // namespace

// --- Capture a location ----------------------------------------------------

CObjectiveCaptureLocation::CObjectiveCaptureLocation(uint32_t uniqueId, uint32_t targetTeamId, uint32_t flags,
                                                     float progress, const char16_t* text)
    : CObjective(uniqueId),
      m_progress(progress),
      m_text(text, EPresence::Optional),
      m_flags(flags),
      // No report while team definitions cannot be found by data id (see
      // ObjectiveFindTeam): every creation would report.
      m_targetTeam(ObjectiveFindTeam(targetTeamId)) {}

// Replaces both teams on every call, so passing 0 clears a team set earlier. The lookup is skipped
// for 0.
void CObjectiveCaptureLocation::SetProgress(uint32_t teamAId, uint32_t teamBId, float progress) {
    m_teamA = teamAId ? ObjectiveFindTeam(teamAId) : nullptr;
    m_teamB = teamBId ? ObjectiveFindTeam(teamBId) : nullptr;
    m_progress = progress;
    NotifyUpdated();
}

// --- Break morale ----------------------------------------------------------

CObjectiveBreakMorale::CObjectiveBreakMorale(uint32_t uniqueId, const char16_t* text, const char16_t* subText,
                                             uint32_t flags)
    : CObjective(uniqueId), m_text(text, EPresence::Required), m_subText(subText, EPresence::Optional), m_flags(flags) {}

// Notifies even when the value is the same as before; there is no comparison with the old one.
void CObjectiveBreakMorale::SetValue(uint32_t value) {
    m_value = value;
    NotifyUpdated();
}

// --- Collect items ---------------------------------------------------------

CObjectiveCollectItems::CObjectiveCollectItems(uint32_t uniqueId, uint32_t itemId, uint32_t speciesId,
                                               const char16_t* name)
    : CObjective(uniqueId),
      m_name(name),
      m_item(ObjectiveFindItem(itemId)),
      m_species(ObjectiveFindSpecies(speciesId)) {}

// Depends on the clock at the moment of the call, so two reads without an update between them can
// differ.
uint32_t CObjectiveCollectItems::GetTimeLeft() const {
    return ObjectiveTimeLeft(m_endTime, TimeGetMs());
}

void CObjectiveCollectItems::SetCollectState(uint32_t valueA, uint32_t valueB, float fraction, uint32_t msLeft) {
    m_valueA = valueA;
    m_valueB = valueB;
    m_fraction = fraction;
    // Storing the end rather than the duration lets the countdown run without further updates:
    // 5000 left at clock 20000 stores 25000. The field has 32 bits, so a sum beyond that wraps to
    // a small number, and a plain comparison with the clock is no reliable test for expiry.
    m_endTime = TimeGetMs() + msLeft;
    NotifyUpdated();
}

// --- Interact with a gadget ------------------------------------------------

CObjectiveInteractWithGadget::CObjectiveInteractWithGadget(uint32_t uniqueId, uint32_t valueB, const char16_t* name)
    : CObjective(uniqueId), m_name(name), m_valueB(valueB) {}

// Only value A changes here; value B keeps what the constructor was given.
void CObjectiveInteractWithGadget::SetInteract(uint32_t valueA) {
    m_valueA = valueA;
    NotifyUpdated();
}

// --- Tripwire --------------------------------------------------------------

CObjectiveTripwire::CObjectiveTripwire(uint32_t uniqueId, const char16_t* name, const char16_t* subName,
                                       uint32_t flags, uint32_t valueB)
    : CObjective(uniqueId), m_name(name), m_subName(subName), m_flags(flags), m_valueB(valueB) {}

void CObjectiveTripwire::SetValue(uint32_t value) {
    m_value = value;
    NotifyUpdated();
}

// --- Defend or destroy gadgets ---------------------------------------------

CObjectiveDefendGadgets::CObjectiveDefendGadgets(uint32_t uniqueId, uint32_t type, uint32_t valueA,
                                                 const char16_t* name, const char16_t* subName)
    : CObjective(uniqueId), m_name(name), m_subName(subName), m_valueA(valueA), m_type(type) {}

// Looks the gadget up on each call instead of keeping a pointer to it. Without an agent id the
// context isn't even asked for, and when no health object is found the result is the fallback from
// SetGadget.
float CObjectiveDefendGadgets::GetGadgetHealthFraction() const {
    GadgetClient::IContext* gadgets = m_gadgetAgentId ? GdCliContextGet() : nullptr;
    GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(m_gadgetAgentId) : nullptr;
    GadgetClient::IHealth* health = GdCliHealthOf(gadget);
    if (!health)
        return m_fallback;
    const float maximum = health->GetMax();
    // A maximum of 0 gives 0 rather than the fallback, and avoids the division. Otherwise 250 of
    // 1000 gives 0.25; the result isn't clamped.
    return maximum != 0.0f ? health->GetValue() / maximum : 0.0f;
}

bool CObjectiveDefendGadgets::IsDestroyType() const {
    return m_type == Content::OBJECTIVE_TYPE_DESTROY_PLACED_GADGET ||
           m_type == Content::OBJECTIVE_TYPE_DESTROY_SPAWNED_GADGET;
}

// Leaves the gadget and its fallback alone; those change only through SetGadget.
void CObjectiveDefendGadgets::SetDefend(uint32_t valueB, uint32_t valueC) {
    m_valueB = valueB;
    m_valueC = valueC;
    NotifyUpdated();
}

// To have listeners see a new gadget, call this before SetDefend, which does notify. With id 0 the
// health fraction is simply the fallback: SetGadget(0, 0.5f) makes it read 0.5.
void CObjectiveDefendGadgets::SetGadget(uint32_t gadgetAgentId, float fallback) {
    m_gadgetAgentId = gadgetAgentId;
    m_fallback = fallback;
}

}  // namespace ObjectiveClient
