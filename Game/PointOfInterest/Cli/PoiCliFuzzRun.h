#pragma once
// One run of arbitrary bytes as a game server's point-of-interest traffic
// into the thread's context, for the fuzz program (PoiCliMsgFuzz.cpp) and
// the replay of its seeds, over the tests' content (PoiCliTestContent.h).
// The input is a run of records {choice, length, body}: choices 0 to 5
// hand the body to one of the six messages through the message layer, 6
// asks for the nearest shrine and the price of travel to the point of
// interest of the body's first byte, from the position of the next bytes,
// and 7 clears the context. A listener checks every notice against the
// context; after every record the model must hold: shrines in strictly
// ascending id order, each found by its id under its definition's id, and
// revealed counts within the totals. A breach makes Run answer false. Each
// input ends with the context cleared.

#include "Game/Net/GcConn.h"
#include "Game/PointOfInterest/Cli/PoiCliContextInt.h"
#include "Game/PointOfInterest/Cli/PoiCliMsg.h"
#include "Game/PointOfInterest/Cli/PoiInt.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace PointOfInterestClient {

enum : uint8_t {
    POI_FUZZ_ASK = POI_MSG_RECV_COUNT,
    POI_FUZZ_CLEAR,
    POI_FUZZ_CHOICES,
};

// The controlled character of the run and its purse.
inline Vec3 s_poiFuzzPosition{0.0f, 0.0f, 0.0f};

inline const PoiCliSite POI_FUZZ_SITE{
    [] { return CnContextGet()->GetMap(15); },
    [](Vec3* position) {
        *position = s_poiFuzzPosition;
        return true;
    },
    [](PoiPurse* purse) {
        *purse = PoiPurse{1, true, 5, 10};
        return true;
    },
    [](uint32_t pointOfInterestId, uint32_t, bool revive) { return pointOfInterestId * (revive ? 301u : 300u); },
};

class CPoiFuzzRun final : public IPointOfInterestNotify {
public:
    explicit CPoiFuzzRun(CContext* context) : m_context(context) {
        PoiCliSiteSet(&POI_FUZZ_SITE);
        m_context->AddNotify(this);
    }
    ~CPoiFuzzRun() {
        m_context->RemoveNotify(this);
        PoiCliSiteSet(nullptr);
    }
    CPoiFuzzRun(const CPoiFuzzRun&) = delete;
    CPoiFuzzRun& operator=(const CPoiFuzzRun&) = delete;

    // Applies the records, then clears the context; whether the model held
    // throughout.
    bool Run(const uint8_t* data, size_t size) {
        size_t at = 0;
        while (m_holds && at + 2 <= size) {
            const uint8_t choice = data[at] % POI_FUZZ_CHOICES;
            const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
            Apply(choice, data + at + 2, bytes);
            m_holds = m_holds && ModelHolds();
            at += 2 + bytes;
        }
        m_context->Clear();
        return m_holds && !m_context->GetShrineCount();
    }

    void OnPointOfInterestAdded(IPointOfInterest* pointOfInterest) override { Held(pointOfInterest); }
    void OnShrineOwnerChanged(IPointOfInterest* pointOfInterest, const Content::ITeamDef*) override {
        Held(pointOfInterest);
    }
    void OnShrineStateChanged(IPointOfInterest* pointOfInterest) override { Held(pointOfInterest); }
    void OnPointOfInterestRevealed(const Content::IPointOfInterestDef* def, uint8_t) override {
        m_holds = m_holds && def && m_context->IsPointOfInterestRevealed(def);
    }

private:
    void Apply(uint8_t choice, const uint8_t* body, size_t bytes) {
        if (choice < POI_MSG_RECV_COUNT) {
            MsgTestDispatchBody(GC_PROTOCOL_GAME, PoiCliMsgRecvIds()[choice], body, bytes);
            return;
        }
        if (choice == POI_FUZZ_CLEAR) {
            m_context->Clear();
            return;
        }
        float coordinates[3] = {};
        memcpy(coordinates, body + std::min<size_t>(bytes, 1), std::min<size_t>(bytes ? bytes - 1 : 0, 12));
        s_poiFuzzPosition = {coordinates[0], coordinates[1], coordinates[2]};
        if (IPointOfInterest* nearest = m_context->FindNearestAvailableShrine())
            Held(nearest);
        const uint32_t pointOfInterestId = bytes ? body[0] : 0;
        const uint32_t cost = m_context->GetTravelCost(pointOfInterestId, bytes > 1 && (body[1] & 1));
        m_holds = m_holds && (cost == 15 || cost == pointOfInterestId * 300 || cost == pointOfInterestId * 301);
    }
    void Held(IPointOfInterest* pointOfInterest) {
        m_holds = m_holds && pointOfInterest && m_context->FindShrine(DataIdOf(pointOfInterest)) == pointOfInterest;
    }
    static uint32_t DataIdOf(const IPointOfInterest* pointOfInterest) {
        return pointOfInterest->GetDef()->GetDataId();
    }
    bool ModelHolds() {
        uint32_t cursor = 0;
        uint32_t previousId = 0;
        while (IPointOfInterest* pointOfInterest = m_context->GetNextPointOfInterest(&cursor)) {
            const uint32_t dataId = DataIdOf(pointOfInterest);
            if ((cursor > 1 && dataId <= previousId) || m_context->FindShrine(dataId) != pointOfInterest)
                return false;
            previousId = dataId;
        }
        for (uint32_t type = 0; type < Content::POINT_OF_INTEREST_TYPES; ++type) {
            uint32_t revealed = 0, total = 0;
            m_context->CountPointsOfInterest(type, nullptr, &revealed, &total);
            if (revealed > total)
                return false;
        }
        return cursor == m_context->GetShrineCount();
    }

    CContext* m_context;
    bool m_holds = true;
};

}  // namespace PointOfInterestClient
