#pragma once
// Map cinematics: short tours of the world map the server starts (message
// 395 describes one, message 26 changes its state). A cinematic is a list
// of groups, each a narration line (its coded text and voice) over a few
// map objects, and the sectors the tour uncovers. The map layout context
// keeps them by cinematic id until its reset and hands them to its
// listeners (OnMapCinematic); the game-map cinematic scene plays them.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/String.h"
#include "Core/Collections/Array.h"

#include <cstdint>

namespace Content {
class ISectorDef;
}  // namespace Content

namespace MapLayoutClient {

// An object of kind 35 names a sub-region by its id; the scene shows that
// sub-region's marker. Objects of the other kinds show their own name.
inline constexpr uint32_t MAP_CINEMATIC_OBJECT_KIND_SUB_REGION = 35;

class IMapCinematicObject {
public:
    // Coded text; may be empty.
    virtual const char16_t* GetName() const = 0;
    virtual uint32_t GetId() const = 0;
    virtual uint32_t GetKind() const = 0;
    // Map coordinates.
    virtual const Vec2& GetPosition() const = 0;

protected:
    ~IMapCinematicObject() = default;
};

class IMapCinematicGroup {
public:
    // The narration line's coded text; may be empty.
    virtual const char16_t* GetName() const = 0;
    // Null (after an assertion) for an index past the count.
    virtual const IMapCinematicObject* GetMapObject(unsigned index) const = 0;
    virtual unsigned GetMapObjectCount() const = 0;
    // The narration line's voice (0 for none).
    virtual uint32_t GetValue() const = 0;

protected:
    ~IMapCinematicGroup() = default;
};

class IMapCinematic {
public:
    // Null (after an assertion) for an index past the count.
    virtual const IMapCinematicGroup* GetCinematicGroup(unsigned index) const = 0;
    virtual unsigned GetCinematicGroupCount() const = 0;
    virtual const Content::ISectorDef* GetSector(unsigned index) const = 0;
    virtual unsigned GetSectorCount() const = 0;

protected:
    ~IMapCinematic() = default;
};

class CMapCinematicObject final : public IMapCinematicObject {
public:
    CMapCinematicObject(uint32_t id, uint32_t kind, const char16_t* name, const Vec2& position);

    const char16_t* GetName() const override { return m_name.Str(); }
    uint32_t GetId() const override { return m_id; }
    uint32_t GetKind() const override { return m_kind; }
    const Vec2& GetPosition() const override { return m_position; }

private:
    TString<char16_t> m_name;
    uint32_t m_id;
    uint32_t m_kind;
    Vec2 m_position;
};

class CMapCinematicGroup final : public IMapCinematicGroup {
public:
    CMapCinematicGroup(const char16_t* name, uint32_t value);
    ~CMapCinematicGroup();
    CMapCinematicGroup(const CMapCinematicGroup&) = delete;
    CMapCinematicGroup& operator=(const CMapCinematicGroup&) = delete;

    const char16_t* GetName() const override { return m_name.Str(); }
    const IMapCinematicObject* GetMapObject(unsigned index) const override;
    unsigned GetMapObjectCount() const override { return m_objects.Count(); }
    uint32_t GetValue() const override { return m_value; }

    // The group owns the object.
    void AddMapObject(CMapCinematicObject* object);

private:
    TString<char16_t> m_name;
    TFArray<CMapCinematicObject*> m_objects;
    uint32_t m_value;
};

class CMapCinematic final : public IMapCinematic {
public:
    CMapCinematic();
    ~CMapCinematic();
    CMapCinematic(const CMapCinematic&) = delete;
    CMapCinematic& operator=(const CMapCinematic&) = delete;

    const IMapCinematicGroup* GetCinematicGroup(unsigned index) const override;
    unsigned GetCinematicGroupCount() const override { return m_groups.Count(); }
    const Content::ISectorDef* GetSector(unsigned index) const override;
    unsigned GetSectorCount() const override { return m_sectors.Count(); }

    // The cinematic owns the group.
    void AddGroup(CMapCinematicGroup* group);
    void AddSector(const Content::ISectorDef* sectorDef);

private:
    TFArray<CMapCinematicGroup*> m_groups;
    TFArray<const Content::ISectorDef*> m_sectors;
};

// The stored cinematics by id, ascending (unsigned), found by binary
// search. It owns them.
class CMapCinematicList {
public:
    CMapCinematicList();
    ~CMapCinematicList() { Clear(); }
    CMapCinematicList(const CMapCinematicList&) = delete;
    CMapCinematicList& operator=(const CMapCinematicList&) = delete;

    CMapCinematic* Find(uint32_t cinematicId) const;
    // Takes the cinematic; false (and the cinematic destroyed) when the id
    // is already stored.
    bool Insert(uint32_t cinematicId, CMapCinematic* cinematic);
    void Clear();
    unsigned Count() const { return m_entries.Count(); }
    uint32_t GetIdAt(unsigned index) const { return m_entries[index].cinematicId; }

private:
    struct Entry {
        uint32_t cinematicId;
        CMapCinematic* cinematic;
    };
    // The first position whose id is not smaller.
    unsigned LowerBound(uint32_t cinematicId) const;

    TFArray<Entry> m_entries;
};

}  // namespace MapLayoutClient
