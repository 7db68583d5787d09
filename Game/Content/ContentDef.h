#pragma once
// Content definitions as far as the interface reads them yet: items, maps
// and quests with their steps. The content context owns every definition.

#include <cstdint>

namespace Content {

class IItemDef {
public:
    virtual uint32_t GetType() const = 0;

protected:
    ~IItemDef() = default;
};

enum : uint32_t { MAP_TYPE_INSTANCE = 4 };  // maps with the instance-leave button

class IMapDef {
public:
    virtual uint32_t GetMapId() const = 0;
    virtual uint32_t GetMapType() const = 0;

protected:
    ~IMapDef() = default;
};

class IQuestStepDef {
public:
    // The map on which the step is done.
    virtual uint32_t GetMapId() const = 0;

protected:
    ~IQuestStepDef() = default;
};

class IQuestDef {
public:
    virtual uint32_t GetStepCount() const = 0;
    // Only for an index below the step count.
    virtual const IQuestStepDef* GetStep(uint32_t index) const = 0;

protected:
    ~IQuestDef() = default;
};

}  // namespace Content
