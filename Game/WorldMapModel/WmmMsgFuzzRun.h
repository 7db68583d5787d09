#pragma once
// One run of arbitrary bytes as a game server's ping and stroke traffic
// into the started world-map model, for the fuzz program (WmmMsgFuzz.cpp)
// and the replay of its seeds. The input is a run of records {choice,
// length, body}: choices 0 to 2 hand the body to the pings (131), stroke
// (132) and single ping (133) messages through the character client's
// message layer, which passes them to the model's feeds; 3 advances the
// model by the body's first byte times 50 ms; 4 stops and starts the
// model. A renderer of the run's own registers with every ping and stroke
// the model announces, so each stroke's mesh is built. After every record
// the model must hold: pings and strokes no more than the points that
// came, every stroke with a mesh of a size 16-bit indices reach, every
// stroke point finite and younger than a stroke point lives. A breach makes Run answer false. Each input ends
// with the model stopped.

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Net/GcConn.h"
#include "Game/WorldMapModel/WmmFeeds.h"
#include "Game/WorldMapModel/WmmStroke.h"
#include "Game/WorldMapModel/WmmTestUtil.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace WorldMapModel {

enum : uint8_t {
    WMM_FUZZ_PINGS,
    WMM_FUZZ_STROKE,
    WMM_FUZZ_PING,
    WMM_FUZZ_ADVANCE,
    WMM_FUZZ_RESTART,
    WMM_FUZZ_CHOICES,
};

inline constexpr uint16_t WMM_FUZZ_MSG_IDS[] = {CH_MSG_RECV_MAP_PINGS, CH_MSG_RECV_MAP_STROKE,
                                                CH_MSG_RECV_MAP_PING};

class CWmmMsgFuzzRun final : public IWorldMapModelContextNotify {
public:
    explicit CWmmMsgFuzzRun(CContext* model) : m_model(model) {
        m_model->AddNotify(this);
        m_model->Start();
    }
    ~CWmmMsgFuzzRun() {
        m_model->Stop();
        m_model->RemoveNotify(this);
    }
    CWmmMsgFuzzRun(const CWmmMsgFuzzRun&) = delete;
    CWmmMsgFuzzRun& operator=(const CWmmMsgFuzzRun&) = delete;

    bool Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        while (m_holds && at + 2 <= size) {
            const uint8_t choice = data[at] % WMM_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(choice, data + at + 2, bytes);
            m_holds = m_holds && ModelHolds();
            at += 2 + bytes;
        }
        m_model->Stop();
        return m_holds && !m_model->GetObjectCount();
    }

    void OnObjectAdded(IWorldMapModel* object) override {
        if (!Follows(object))
            return;
        object->AddRenderer(&m_renderer, 0, 0);
        object->Show(&m_renderer);
    }
    void OnObjectRemoved(IWorldMapModel* object) override {
        if (!Follows(object))
            return;
        object->Hide(&m_renderer);
        object->RemoveRenderer(&m_renderer);
    }
    void OnModelCleared() override {
        for (uint32_t type : {WORLD_MAP_MODEL_TYPE_PING, WORLD_MAP_MODEL_TYPE_STROKE}) {
            for (IWorldMapModel* object : m_model->GetObjects(type))
                OnObjectRemoved(object);
        }
    }

private:
    static bool Follows(const IWorldMapModel* object) {
        return object->GetModelType() == WORLD_MAP_MODEL_TYPE_PING ||
               object->GetModelType() == WORLD_MAP_MODEL_TYPE_STROKE;
    }
    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        if (choice < WMM_FUZZ_ADVANCE) {
            // Every point that could come counts (at most the message's list).
            m_points += choice == WMM_FUZZ_STROKE ? CH_MSG_STROKE_POINTS_MAX : CH_MSG_PINGS_MAX;
            MsgTestDispatchBody(GC_PROTOCOL_GAME, WMM_FUZZ_MSG_IDS[choice], body, bytes);
            return;
        }
        if (choice == WMM_FUZZ_ADVANCE) {
            m_model->Advance(float(bytes ? body[0] : 0) * 0.05f);
            return;
        }
        m_model->Stop();
        m_model->Start();
        m_points = 0;
    }
    bool ModelHolds() {
        const uint32_t shown = m_model->GetObjects(WORLD_MAP_MODEL_TYPE_PING).Count() +
                               m_model->GetObjects(WORLD_MAP_MODEL_TYPE_STROKE).Count();
        if (shown > m_points)
            return false;
        for (IWorldMapModel* object : m_model->GetObjects(WORLD_MAP_MODEL_TYPE_STROKE)) {
            if (!StrokeHolds(static_cast<CWorldMapStroke*>(object)))
                return false;
        }
        return true;
    }
    bool StrokeHolds(CWorldMapStroke* stroke) {
        CIGrAppDynaset* dynaset = stroke->FindDynaset(&m_renderer);
        if (!dynaset)
            return false;
        for (uint32_t i = 0; i < stroke->GetPointCount(); ++i) {
            const WmmStrokePoint& point = stroke->GetPoint(i);
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !(point.age < WMM_STROKE_POINT_LIFETIME))
                return false;
        }
        const uint32_t vertices = dynaset->GetVertexCount();
        return vertices == 0 || vertices <= WmmStrokeMeshVertexCount(WMM_STROKE_MESH_POINTS_MAX);
    }

    CContext* m_model;
    CWmmTestRenderer m_renderer;
    uint32_t m_points = 0;
    bool m_holds = true;
};

}  // namespace WorldMapModel
