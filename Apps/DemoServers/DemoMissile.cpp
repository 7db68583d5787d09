/*
 * Keeps a timeline of missile steps and writes the messages for a missile's launch, impact and
 * end. Launch queues an impact and returns the missile for DemoMissileSendLaunch, and Defer queues
 * an event behind the impacts already there. GetWaitMilliseconds tells how long to wait, then
 * TakeDue hands out one step a call until it returns false. Taking an impact is what queues the
 * missile's destroy, so a missile whose impact is not taken gets no end.
 */
#include "Apps/DemoServers/DemoMissile.h"

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoMsgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

using namespace Agent;

namespace {

// The missile agent's collider: small, where the missile starts.
constexpr float DEMO_MISSILE_AGENT_HEIGHT = 8.0f;
constexpr float DEMO_MISSILE_AGENT_RADIUS = 4.0f;

std::string DemoMissileOf(const DemoMissile& missile) {
    return "agent " + std::to_string(missile.agentId) + " missile " + std::to_string(missile.key);
}

}  // namespace

// Appends field by field, so no struct padding gets in: 3 x 4 + 3 x 4 + 4 + 1 + 1 = 30 bytes. The
// order of the calls is the layout; changing it, or a field's type, moves the fields behind.
std::vector<uint8_t> DemoMissileRecordBytes(const DemoMissileRecord& record) {
    std::vector<uint8_t> bytes;
    bytes.reserve(DEMO_MISSILE_RECORD_BYTES);
    DemoMsgAppend(&bytes, record.key);
    DemoMsgAppend(&bytes, record.targetId);
    DemoMsgAppend(&bytes, record.skillId);
    for (const float value : {record.start.x, record.start.y, record.start.z})
        DemoMsgAppend(&bytes, value);
    DemoMsgAppend(&bytes, record.startW);
    DemoMsgAppend(&bytes, record.motion);
    DemoMsgAppend(&bytes, record.flags);
    return bytes;
}

uint32_t CDemoMissiles::FlightMs(const Vec4& from, const Vec4& to) {
    const double dx = double(to.x) - from.x, dy = double(to.y) - from.y, dz = double(to.z) - from.z;
    const double ms = std::sqrt(dx * dx + dy * dy + dz * dz) / double(DEMO_MISSILE_SPEED) * 1000.0;
    // Rounded first, then clamped: 10 units take 50 ms and are raised to 100. The casts give
    // std::clamp one type for its three arguments.
    return uint32_t(std::clamp(std::lround(ms), long(DEMO_MISSILE_FLIGHT_MIN_MS), long(DEMO_MISSILE_FLIGHT_MAX_MS)));
}

DemoMissile CDemoMissiles::Launch(uint16_t sourceId, uint16_t targetId, const Vec4& from, const Vec4& to,
                                  const DemoMissileHurt& hurt, Clock::time_point now) {
    DemoMissileStep impact;
    impact.kind = EDemoMissileStep::IMPACT;
    DemoMissile& missile = impact.missile;
    missile.key = m_nextKey++;
    // Key 1 takes the first agent, key 2 the next, and the key after the last slot the first
    // again. The slots must be no fewer than the missiles alive at once, or two would share an
    // agent.
    missile.agentId = uint16_t(DEMO_AGENT_MISSILE + (missile.key - 1) % DEMO_AGENT_MISSILE_SLOTS);
    missile.sourceId = sourceId;
    missile.targetId = targetId;
    missile.from = from;
    missile.to = to;
    missile.flightMs = FlightMs(from, to);
    impact.hurt = hurt;
    const Clock::time_point lands = now + std::chrono::milliseconds(missile.flightMs);
    // Due times of impacts and events only grow: a missile landing at 220 ms behind a step due at
    // 1500 ms is queued for 1500. Its flightMs still tells the plain flight, 200 ms.
    m_lastDueAt = std::max(m_lastDueAt, lands);
    Queue(m_lastDueAt, impact);
    return missile;
}

void CDemoMissiles::Defer(EDemoHurtEvent event, Clock::time_point now) {
    DemoMissileStep step;
    step.kind = EDemoMissileStep::EVENT;
    step.event = event;
    // An event has no flight of its own; with no later step before it, it is due at now.
    m_lastDueAt = std::max(m_lastDueAt, now);
    Queue(m_lastDueAt, step);
}

void CDemoMissiles::Queue(Clock::time_point dueAt, const DemoMissileStep& step) {
    // Equal keys go after the ones there: their order stays.
    m_steps.emplace(dueAt, step);
}

int CDemoMissiles::GetWaitMilliseconds(Clock::time_point now) const {
    if (m_steps.empty())
        return -1;
    // The cast drops a part of a millisecond, so 0.4 ms left gives 0 while TakeDue is still false.
    // An overdue step also gives 0, as -1 means an empty timeline.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_steps.begin()->first - now).count();
    return left > 0 ? int(left) : 0;
}

bool CDemoMissiles::TakeDue(Clock::time_point now, DemoMissileStep* step) {
    if (m_steps.empty() || m_steps.begin()->first > now)
        return false;
    const auto first = m_steps.begin();
    // Copied before the erase, which invalidates the iterator.
    const Clock::time_point dueAt = first->first;
    *step = first->second;
    m_steps.erase(first);
    if (step->kind == EDemoMissileStep::IMPACT) {
        DemoMissileStep destroy;
        destroy.kind = EDemoMissileStep::DESTROY;
        destroy.missile = step->missile;
        // Counted from the impact's due time, not from now, so a late call doesn't lengthen the
        // stay. It leaves m_lastDueAt alone, so a waiting destroy holds back no later impact.
        Queue(dueAt + std::chrono::milliseconds(DEMO_MISSILE_LINGER_MS), destroy);
    }
    return true;
}

bool DemoMissileSendLaunch(CDemoMsgStream& stream, const DemoMissile& missile, uint32_t tick) {
    DemoMissileRecord record;
    record.key = missile.key;
    record.targetId = missile.targetId;
    record.skillId = DEMO_MISSILE_SKILL;
    record.start = Vec3{missile.from.x, missile.from.y, missile.from.z};
    // The record carries the same key as the launch message below; startW, motion and flags keep
    // their zeros.
    const std::vector<uint8_t> bytes = DemoMissileRecordBytes(record);
    AgMsgCreateKeyframed create;
    create.agent.head = AgMsgHeader{missile.agentId, tick, 0};
    create.agent.type = DEMO_MISSILE_AGENT_TYPE;
    create.agent.behavior.bytes = uint8_t(bytes.size());
    std::copy(bytes.begin(), bytes.end(), create.agent.behavior.data);
    create.position = missile.from;
    create.hasPair = true;
    create.pair[0] = DEMO_MISSILE_AGENT_HEIGHT;
    create.pair[1] = DEMO_MISSILE_AGENT_RADIUS;
    const float speed = DEMO_MISSILE_SPEED;
    const uint32_t w = 0;
    const uint8_t flags = 0;
    CDemoMsgWriter launch(DEMO_MISSILE_MSG_LAUNCH);
    launch.Varint(missile.key).Byte(DEMO_MISSILE_MOTION_STRAIGHT).Varint(missile.targetId);
    // The target point goes as x, y, z and a zero w of its own, not the w of missile.to.
    launch.Raw(&missile.to.x, 4).Raw(&missile.to.y, 4).Raw(&missile.to.z, 4).Raw(&w, 4).Raw(&speed, 4).Byte(flags);
    char speedText[32];
    std::snprintf(speedText, sizeof(speedText), "%.2f", double(speed));
    // The agent is created before its launch is sent; if the first send fails, the second is not
    // tried.
    return DemoAgentsSendMsg(stream, create,
                             DemoMissileOf(missile) + " of agent " + std::to_string(missile.sourceId) + " skill " +
                                 std::to_string(DEMO_MISSILE_SKILL) + " at " +
                                 DemoAgentsPositionText(missile.from) + " record of " +
                                 std::to_string(bytes.size()) + " bytes") &&
           stream.Send("MissileLaunch(370)", launch,
                       "ok missile " + std::to_string(missile.key) + " straight at agent " +
                           std::to_string(missile.targetId) + " speed " + speedText + " lands in " +
                           std::to_string(missile.flightMs) + " ms");
}

bool DemoMissileSendImpact(CDemoMsgStream& stream, const DemoMissile& missile, uint32_t tick) {
    AgMsgSignal signal;
    signal.head = AgMsgHeader{missile.agentId, tick, 0};
    signal.behavior.bytes = 1;
    signal.behavior.data[0] = DEMO_MISSILE_SIGNAL_IMPACT;
    return DemoAgentsSendMsg(stream, signal, DemoMissileOf(missile) + " impact");
}

bool DemoMissileSendDestroy(CDemoMsgStream& stream, const DemoMissile& missile, uint32_t tick) {
    AgMsgDestroy destroy;
    destroy.head = AgMsgHeader{missile.agentId, tick, 0};
    return DemoAgentsSendMsg(stream, destroy, DemoMissileOf(missile) + " gone");
}
