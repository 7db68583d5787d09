/*
 * Keeps a game clock that server messages set and elapsed time moves on between them. Message 484
 * goes through TodCliRecvGameTime to the calling thread's clock; setting and advancing both end in
 * SetClock, which stores the count, derives the reading and offers the daylight to the map's
 * environment. What the clock must know of the view, the map and the content it asks through the
 * site's functions at the time of need. The thread's clock lives in a property slot and is made on
 * request if the slot is empty.
 */
#include "Game/TimeOfDay/TodCliContext.h"

#include "Game/TimeOfDay/TimeOfDayConst.h"

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"
#include "Game/Content/ContentContext.h"
#include "Game/Net/GcConn.h"
#include "Game/View/ViewContext.h"
#include "Services/Msg/MsgChannel.h"

#include <cmath>
#include <cstring>

namespace {

using TimeOfDayClient::TodCliSite;

enum : uint32_t {
    TOD_FLAG_FROZEN = 1u << 0,
    TOD_MAP_FLAG_LOCK_TIME_OF_DAY = 0x4,  // the map definition's flags
};

class CTodCliContext final : public TimeOfDayClient::IContext {
public:
    explicit CTodCliContext(const TodCliSite& site) : m_site(site) {}

    Content::TimeOfDay GetTimeOfDay() const override { return m_timeOfDay; }
    float GetRate() const override { return m_rate; }
    void Advance(uint32_t elapsedMs) override;
    void ApplyDaylight() override;
    void ClearFlags() override { m_flags = 0; }
    void OnMapLoaded(uint32_t mapId) override;
    void SetGameTime(uint32_t gameTimeMs, float rate) override;

private:
    void SetClock(uint32_t gameTimeMs);

    TodCliSite m_site;
    uint32_t m_gameTimeMs = 0;
    // The part of a millisecond not yet added to the count, kept below 1 between calls.
    float m_fraction = 0.0f;
    uint32_t m_flags = 0;
    Content::TimeOfDay m_timeOfDay{0, 0, 0};
    float m_rate = 1.0f;
    // Starts outside 0..1 so that the first daylight handed on is logged.
    float m_loggedDaylight = -1.0f;  // the last daylight the log told of
};

void CTodCliContext::Advance(uint32_t elapsedMs) {
    if (m_flags & TOD_FLAG_FROZEN)
        return;
    const float step = m_rate * float(elapsedMs);
    // The rate is the server's: one below zero, not a number or infinite
    // stops the clock rather than converting out of range; a step past the
    // count's range wraps as the count does.
    if (!(step > 0.0f) || !std::isfinite(step))
        return;
    // The remainder is taken while the step is still a double, because converting a value of 2 to
    // the power of 32 or more to uint32_t is undefined.
    auto whole = uint32_t(std::fmod(std::floor(double(step)), 4294967296.0));
    m_fraction += float(double(step) - std::floor(double(step)));
    if (m_fraction >= 1.0f) {
        const auto extra = uint32_t(std::floor(m_fraction));
        m_fraction -= float(extra);
        whole += extra;
    }
    // With less than a whole millisecond gathered, the reading and the environment are left alone.
    if (whole)
        SetClock(m_gameTimeMs + whole);
}

void CTodCliContext::ApplyDaylight() {
    if (!m_site.isInGameplay())
        return;
    NMap::IEnv::IEnvContext* environment = m_site.environment();
    if (!environment)
        return;
    const float daylight = TodConstDaylight(m_timeOfDay);
    environment->SetTimeOfDay(daylight);
    // The environment gets the value on each call, but the log only when it changed, as during
    // dawn and dusk.
    if (daylight != m_loggedDaylight) {
        m_loggedDaylight = daylight;
        LogMsg(LOG_SEVERITY_DEBUG, "Time of day: %02u:%02u:%02u, daylight %.2f to the map's environment",
               unsigned(m_timeOfDay.hour), unsigned(m_timeOfDay.minute), unsigned(m_timeOfDay.second),
               double(daylight));
    }
}

// Sets the flag and does not clear it: loading an unlocked map afterwards leaves the clock frozen
// until ClearFlags.
void CTodCliContext::OnMapLoaded(uint32_t mapId) {
    if (m_site.isTimeLocked(mapId))
        m_flags |= TOD_FLAG_FROZEN;
}

void CTodCliContext::SetGameTime(uint32_t gameTimeMs, float rate) {
    // The kept fraction belongs to the time being replaced.
    m_fraction = 0.0f;
    m_rate = rate;
    SetClock(gameTimeMs);
}

void CTodCliContext::SetClock(uint32_t gameTimeMs) {
    m_gameTimeMs = gameTimeMs;
    // The reading must be renewed before ApplyDaylight, which works from it and not from the
    // count.
    m_timeOfDay = TodConstReadGameTime(gameTimeMs);
    ApplyDaylight();
}

bool TodCliSiteInGameplay() {
    const View::IContext* view = ViewContextGet();
    return view && view->GetView() == VIEW_GAMEPLAY;
}

NMap::IEnv::IEnvContext* TodCliSiteEnvironment() {
    NMap::IMap* map = MapThunkGetMap();
    IMapModule* module = map ? map->GetModule(MAP_MODULE_ENVIRONMENT) : nullptr;
    // The cast is unchecked and relies on the module in the environment's place being an
    // IEnvContext.
    return module ? static_cast<NMap::IEnv::IEnvContext*>(module) : nullptr;
}

bool TodCliSiteTimeLocked(uint32_t mapId) {
    const Content::CContext* content = CnContextGet();
    const Content::IMapDef* map = content ? content->GetMap(mapId) : nullptr;
    return map && (map->GetFlags() & TOD_MAP_FLAG_LOCK_TIME_OF_DAY);
}

constexpr TodCliSite TOD_CLI_SITE{TodCliSiteInGameplay, TodCliSiteEnvironment, TodCliSiteTimeLocked};

void* TodCliContextMake() {
    return TimeOfDayClient::TodCliContextCreate(TOD_CLI_SITE);
}

void TodCliContextFree(void* value) {
    // The slot holds the IContext pointer that TodCliContextMake returned, so the void pointer
    // must be cast back to that same type.
    TimeOfDayClient::TodCliContextDelete(static_cast<TimeOfDayClient::IContext*>(value));
}

// The fields follow the order of TodMsgGameTime: id, game time, rate. A change to one needs the
// same change to the other.
MsgFieldDef s_todMsgGameTimeDef[] = {
    MsgFieldMake(MP_MSGID, TOD_MSG_RECV_GAME_TIME),
    MsgFieldMake(MP_VARINT),
    MsgFieldMake(MP_DWORD),
    MsgFieldMake(MP_END),
};

// Runs during static initialisation. It stands below the field table because the registration
// hands that table on.
const bool s_todCliRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_TIME_OF_DAY_CLIENT, TodCliContextMake);
    PropRegisterDestroyProc(PROP_SLOT_TIME_OF_DAY_CLIENT, TodCliContextFree);
    TodCliMsgRegisterTables();
    return true;
}();

}  // namespace

namespace TimeOfDayClient {

IContext* TodCliContextGet() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_TIME_OF_DAY_CLIENT])
        PropSetSlot(PROP_SLOT_TIME_OF_DAY_CLIENT, TodCliContextMake());
    return static_cast<IContext*>(props->slots[PROP_SLOT_TIME_OF_DAY_CLIENT]);
}

IContext* TodCliContextCreate(const TodCliSite& site) {
    return new CTodCliContext(site);
}

void TodCliContextDelete(IContext* context) {
    // IContext's destructor is protected and not virtual, so the deletion has to go through the
    // final class.
    delete static_cast<CTodCliContext*>(context);
}

}  // namespace TimeOfDayClient

void TodCliMsgRegisterTables() {
    uint32_t largest = 0;
    if (Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest)) {
        const bool registered = Msg::MsgChannelFindRecv(channel, TOD_MSG_RECV_GAME_TIME) != nullptr;
        // The channel is released before either outcome, so no path keeps it held. Without a
        // channel the code goes straight on to register.
        Msg::MsgChannelRelease(channel);
        if (registered)
            return;
    }
    const Msg::MsgRecvDef recv[] = {{s_todMsgGameTimeDef, TodCliRecvGameTime}};
    Msg::MsgChannelRegisterRecv(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, 1, recv);
}

bool TodCliRecvGameTime(void*, void* msg) {
    // The record is byte-packed: its fields are copied out, not read in place.
    TodMsgGameTime record;
    memcpy(&record, msg, sizeof(record));
    // The rate is passed on as received; Advance deals with values that cannot move the clock.
    TimeOfDayClient::TodCliContextGet()->SetGameTime(record.gameTimeMs, record.rate);
    return true;
}
