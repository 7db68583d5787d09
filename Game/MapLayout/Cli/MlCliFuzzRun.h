#pragma once
// One run of arbitrary bytes as a game server's floor changer and map
// cinematic traffic into the thread's map layout context, for the fuzz
// program (MlCliMsgFuzz.cpp) and the replay of its seeds. The input is a
// run of records (Tests/Fuzz/FuzzRecords.h): choice 0 hands the body to
// message 362 through the message layer, 1 searches a route between the
// floors and from the x positions the body's first four bytes give, 2 ends
// the game connection (dropping the changers and cinematics), 3 and 4 hand
// the body to messages 395 and 26. After every record each changer must be
// found by its id and have its route node, a route found must lead floor
// by floor from its start to its end floor, and the stored cinematics must
// ascend by id and return every part they count. A breach makes Run answer
// false. Each input ends disconnected.

#include "Game/MapLayout/Cli/MlCliContextInt.h"
#include "Game/MapLayout/Cli/MlCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Tests/Fuzz/FuzzRecords.h"
#include "Tests/MsgTestDispatch.h"

#include <cstddef>
#include <cstdint>

namespace MapLayoutClient {

enum : uint8_t {
    ML_FUZZ_MSG = 0,
    ML_FUZZ_ROUTE,
    ML_FUZZ_DISCONNECT,
    ML_FUZZ_CINEMATIC,
    ML_FUZZ_CINEMATIC_STATE,
    ML_FUZZ_CHOICES,
};

// Whether the route leads from floor a to floor b: upwards each changer
// starts on the floor reached, downwards each ends on it.
inline bool MlFuzzRouteHolds(const TFArray<IFloorChanger*>& route, int32_t a, int32_t b) {
    int32_t floor = a;
    for (IFloorChanger* changer : route) {
        if (!changer)
            return false;
        if (a < b ? changer->GetBottomFloor() != floor || changer->GetTopFloor() > b
                  : changer->GetTopFloor() != floor || changer->GetTopFloor() > a)
            return false;
        floor = a < b ? changer->GetTopFloor() : changer->GetBottomFloor();
    }
    return floor == b;
}

class CMlFuzzRun {
public:
    explicit CMlFuzzRun(CContext* context) : m_context(context) {}

    bool Run(const uint8_t* data, size_t size) {
        const bool held = FuzzForEachRecord(data, size, ML_FUZZ_CHOICES, [this](uint8_t choice, const uint8_t* body,
                                                                                 size_t bytes) {
            return Apply(choice, body, bytes) && ModelHolds();
        });
        m_context->Disconnect();
        return held && !m_context->GetFloorChangerLookup().FloorCount() && !m_context->GetMapCinematics().Count();
    }

private:
    bool Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        if (choice == ML_FUZZ_MSG) {
            MsgTestDispatchBody(GC_PROTOCOL_GAME, MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS, body, bytes);
            return true;
        }
        if (choice == ML_FUZZ_CINEMATIC || choice == ML_FUZZ_CINEMATIC_STATE) {
            MsgTestDispatchBody(GC_PROTOCOL_GAME,
                                choice == ML_FUZZ_CINEMATIC ? MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC
                                                            : MAP_LAYOUT_MSG_RECV_MAP_CINEMATIC_STATE,
                                body, bytes);
            return true;
        }
        if (choice == ML_FUZZ_DISCONNECT) {
            m_context->Disconnect();
            return true;
        }
        auto at = [&](size_t index) { return index < bytes ? int32_t(int8_t(body[index])) : 0; };
        const int32_t a = at(0);
        const int32_t b = at(1);
        TFArray<IFloorChanger*> route;
        if (!m_context->FindFloorChangerPath({float(at(2)), 0, 0}, a, {float(at(3)), 0, 0}, b, &route))
            return route.Count() == 0;
        return MlFuzzRouteHolds(route, a, b);
    }
    // The stored cinematics ascend by id, and every part they count they
    // also return.
    bool CinematicsHold() const {
        const CMapCinematicList& list = m_context->GetMapCinematics();
        for (unsigned i = 0; i < list.Count(); ++i) {
            if (i && !(list.GetIdAt(i - 1) < list.GetIdAt(i)))
                return false;
            const CMapCinematic* cinematic = list.Find(list.GetIdAt(i));
            if (!cinematic)
                return false;
            for (unsigned s = 0; s < cinematic->GetSectorCount(); ++s) {
                if (!cinematic->GetSector(s))
                    return false;
            }
            for (unsigned g = 0; g < cinematic->GetCinematicGroupCount(); ++g) {
                const IMapCinematicGroup* group = cinematic->GetCinematicGroup(g);
                if (!group || group->GetMapObjectCount() > MAP_LAYOUT_MSG_CINEMATIC_OBJECTS_MAX)
                    return false;
                for (unsigned o = 0; o < group->GetMapObjectCount(); ++o) {
                    if (!group->GetMapObject(o))
                        return false;
                }
            }
        }
        return true;
    }
    bool ModelHolds() {
        bool holds = CinematicsHold();
        m_context->GetFloorChangerLookup().ForEach([&](CFloorChanger* changer) {
            holds = holds && m_context->GetFloorChanger(changer->GetId()) == changer &&
                    changer->GetPathIndex() < MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX;
        });
        return holds;
    }

    CContext* m_context;
};

}  // namespace MapLayoutClient
