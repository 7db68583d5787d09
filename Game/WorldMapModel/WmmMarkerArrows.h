#pragma once
// The per-renderer records of the kinds that carry a height arrow beside
// their icon (markers and resource nodes): the arrow (owned; null for an
// owner without one), whether it is in that renderer's scene, and the
// rotation the renderer's map asked for. Client context thread only.

#include "Core/Collections/Array.h"
#include "Game/WorldMapModel/WmmHeightArrow.h"

namespace WorldMapModel {

struct WmmArrowRecord {
    CWorldMapHeightArrow* arrow;
    bool shown;  // the arrow is in the renderer's scene
    IWorldMapRenderer* renderer;
    float rotation;
};

class CWmmArrowRecords {
public:
    CWmmArrowRecords();
    // Reports "!m_markerData.Count()" (every renderer gone first).
    ~CWmmArrowRecords();
    CWmmArrowRecords(const CWmmArrowRecords&) = delete;
    CWmmArrowRecords& operator=(const CWmmArrowRecords&) = delete;

    // A record with an arrow of the owner (none when withArrow is false);
    // reports "iter->renderer != renderer" and keeps the first for a
    // renderer already listed.
    void Add(IWorldMapRenderer* renderer, IHeightArrowObject* owner, bool withArrow, float rotation);
    // Takes the arrow out of the scene, deletes it, drops the record.
    void Remove(IWorldMapRenderer* renderer);
    // Null, reported as "iter != term", for a renderer not listed.
    WmmArrowRecord* Find(IWorldMapRenderer* renderer);
    const WmmArrowRecord* Find(IWorldMapRenderer* renderer) const;
    unsigned Count() const { return m_records.Count(); }
    WmmArrowRecord& At(unsigned index) { return m_records[index]; }

    // The arrow into the renderer's scene one layer above the icon, once.
    void ShowArrow(IWorldMapRenderer* renderer, int32_t iconLayer);
    void HideArrow(IWorldMapRenderer* renderer);
    void SetArrowLayer(IWorldMapRenderer* renderer, int32_t iconLayer);
    void SetArrowOpacity(IWorldMapRenderer* renderer, float opacity);
    // The stored rotation (0, reported, for a renderer not listed).
    float GetRotation(IWorldMapRenderer* renderer, const char* missing) const;
    void SetRotation(IWorldMapRenderer* renderer, float rotation);

private:
    TFArray<WmmArrowRecord> m_records;
};

}  // namespace WorldMapModel
