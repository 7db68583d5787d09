#pragma once
// The state a map build pass hands each module's build procedure, and the
// map identifier remapper: after the prop build step has packed props into
// instance groups, it turns the identifier of a packed prop into the
// identifier of the group that now stands for it (docs/map-obstacles.md).

#include "Core/Collections/Dictionary.h"

#include <cstdint>
#include <memory>

// Build modes: in MAP_BUILD_MODE_SKIP every build procedure does nothing.
inline constexpr uint32_t MAP_BUILD_MODE_SKIP = 2;
// Build flags: pack props that share an instance bucket into groups.
inline constexpr uint32_t MAP_BUILD_FLAG_INSTANCES = 0x1;

class IMapIdRemaper {
public:
    virtual ~IMapIdRemaper() = default;
    // The identifier that now stands for id; id itself when none was added.
    virtual uint64_t Remap(uint64_t id) = 0;
    // Maps from to to, replacing an earlier mapping of from.
    virtual void Add(uint64_t from, uint64_t to) = 0;
};

// What the build pass hands every build procedure.
struct MapBuildState {
    uint32_t mode = 0;  // MAP_BUILD_MODE_...
    std::unique_ptr<IMapIdRemaper> remapper;  // set by the prop build step
    uint32_t buildFlags = 0;  // MAP_BUILD_FLAG_...
};

namespace MapPropNs {

class CMapIdRemaper final : public IMapIdRemaper {
public:
    uint64_t Remap(uint64_t id) override;
    void Add(uint64_t from, uint64_t to) override;
    unsigned Count() const { return m_table.Count(); }

private:
    TDictionary<uint64_t, uint64_t> m_table{8};
};

}  // namespace MapPropNs
