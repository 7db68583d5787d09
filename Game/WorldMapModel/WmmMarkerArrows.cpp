/*
 * Keeps one record for each renderer that a marker has been added to, with the rotation there and
 * an optional height arrow that the record owns. Add creates the record, ShowArrow and HideArrow
 * put the arrow into the renderer and take it out, and Remove ends both. The shown flag tells
 * whether the renderer holds the arrow, and so makes repeated calls harmless.
 */
#include "Game/WorldMapModel/WmmMarkerArrows.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Game/WorldMapModel/WmmRenderer.h"

#include <algorithm>

namespace WorldMapModel {

CWmmArrowRecords::CWmmArrowRecords() { m_records.SetGrowSize(16); }

CWmmArrowRecords::~CWmmArrowRecords() {
    // Remove should have emptied the list by now; the loop frees the arrows of records that are
    // still there.
    ASSERTMSG(!m_records.Count(), "!m_markerData.Count()");
    for (const WmmArrowRecord& record : m_records)
        delete record.arrow;
}

void CWmmArrowRecords::Add(IWorldMapRenderer* renderer, IHeightArrowObject* owner, bool withArrow, float rotation) {
    const bool listed = Find(renderer) != nullptr;
    ASSERTMSG(!listed, "iter->renderer != renderer");
    // Leaves before an arrow is allocated, so a second Add keeps the first record unchanged.
    if (listed)
        return;
    m_records.Add({withArrow ? new CWorldMapHeightArrow(owner) : nullptr, false, renderer, rotation});
}

void CWmmArrowRecords::Remove(IWorldMapRenderer* renderer) {
    for (unsigned i = 0; i < m_records.Count(); ++i) {
        if (m_records[i].renderer == renderer) {
            // The renderer holds a pointer to the arrow, so it has to let go before the delete.
            HideArrow(renderer);
            delete m_records[i].arrow;
            m_records.DeleteUnordered(i);
            return;
        }
    }
    ASSERT_ALWAYS("iter != term");
}

WmmArrowRecord* CWmmArrowRecords::Find(IWorldMapRenderer* renderer) {
    for (WmmArrowRecord& record : m_records) {
        if (record.renderer == renderer)
            return &record;
    }
    return nullptr;
}

const WmmArrowRecord* CWmmArrowRecords::Find(IWorldMapRenderer* renderer) const {
    return const_cast<CWmmArrowRecords*>(this)->Find(renderer);
}

void CWmmArrowRecords::ShowArrow(IWorldMapRenderer* renderer, int32_t iconLayer) {
    WmmArrowRecord* record = Find(renderer);
    // An arrow without a model is not marked as shown, so a later call tries again.
    if (!record || !record->arrow || record->shown || !record->arrow->GetModel())
        return;
    WmmRendererAddObject(renderer, record->arrow, iconLayer + 1);
    record->shown = true;
}

void CWmmArrowRecords::HideArrow(IWorldMapRenderer* renderer) {
    WmmArrowRecord* record = Find(renderer);
    if (!record || !record->shown)
        return;
    WmmRendererRemoveObject(renderer, record->arrow);
    record->shown = false;
}

void CWmmArrowRecords::SetArrowLayer(IWorldMapRenderer* renderer, int32_t iconLayer) {
    const WmmArrowRecord* record = Find(renderer);
    if (record && record->shown)
        WmmRendererSetObjectLayer(renderer, record->arrow, iconLayer + 1);
}

void CWmmArrowRecords::SetArrowOpacity(IWorldMapRenderer* renderer, float opacity) {
    const WmmArrowRecord* record = Find(renderer);
    // Applies to hidden arrows too. The product is truncated: 0.5 gives 127.
    if (record && record->arrow && record->arrow->GetModel())
        GrModelSetAlpha(record->arrow->GetModel(), uint8_t(std::clamp(opacity, 0.0f, 1.0f) * 255.0f));
}

float CWmmArrowRecords::GetRotation(IWorldMapRenderer* renderer, const char* missing) const {
    const WmmArrowRecord* record = Find(renderer);
    ASSERTMSG(record, missing);
    return record ? record->rotation : 0.0f;
}

void CWmmArrowRecords::SetRotation(IWorldMapRenderer* renderer, float rotation) {
    WmmArrowRecord* record = Find(renderer);
    ASSERTMSG(record, "data != NULL");
    if (record)
        record->rotation = rotation;
}

}  // namespace WorldMapModel
