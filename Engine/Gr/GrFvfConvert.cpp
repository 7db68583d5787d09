// The fast vertex converters and their registry.

#include "Engine/Gr/GrFvfConvert.h"

#include "Engine/Gr/GrFvfInt.h"

#include <cstddef>
#include <utility>

namespace {

// The registry, set up empty with the table's least slot count when
// constructed.
class CFvfRegistry {
public:
    CFvfRegistry() { m_table.Init(); }
    CFvfTable& Get() { return m_table; }

private:
    CFvfTable m_table;
};

CFvfTable& GrFvfRegistry() {
    static CFvfRegistry s_registry;
    return s_registry.Get();
}

// The converted pairs, destination and source in the letters of the format
// names.
struct GrFvfPair {
    uint32_t destFvf;
    uint32_t sourceFvf;
    bool transform;
};

constexpr GrFvfPair GR_FVF_FAST_PAIRS[] = {
    {0x001, 0x009, false},          // p <- pn
    {0x009, 0x001, false},          // pn <- p
    {0x009, 0x00D, true},           // pn <- pin
    {0x101, 0x109, false},          // p1 <- pn1
    {0x109, 0x101, false},          // pn1 <- p1
    {0x109, 0x109, true},           // pn1 <- pn1
    {0x101, 0x105, true},           // p1 <- pi1
    {0x109, 0x10D, true},           // pn1 <- pin1
    {0x119, 0x119, true},           // pnc1 <- pnc1
    {0x111, 0x111, true},           // pc1 <- pc1
    {0x301, 0x309, false},          // p2 <- pn2
    {0x309, 0x301, false},          // pn2 <- p2
    {0x309, 0x309, true},           // pn2 <- pn2
    {0x309, 0x30D, true},           // pn2 <- pin2
    {0x701, 0x709, false},          // p3 <- pn3
    {0x709, 0x701, false},          // pn3 <- p3
    {0x709, 0x709, true},           // pn3 <- pn3
    {0x709, 0x70D, true},           // pn3 <- pin3
    {0xF01, 0xF09, false},          // p4 <- pn4
    {0xF09, 0xF01, false},          // pn4 <- p4
    {0xF09, 0xF09, true},           // pn4 <- pn4
    {0xF09, 0xF0D, true},           // pn4 <- pin4
    {0x009, 0x109, false},          // pn <- pn1
    {0x009, 0x309, false},          // pn <- pn2
    {0x009, 0x709, false},          // pn <- pn3
    {0x009, 0xF09, false},          // pn <- pn4
    {0x009, 0x10D, true},           // pn <- pin1
    {0x009, 0x30D, true},           // pn <- pin2
    {0x009, 0x70D, true},           // pn <- pin3
    {0x009, 0xF0D, true},           // pn <- pin4
    {0x119, 0x109, true},           // pnc1 <- pn1
    {0x319, 0x109, true},           // pnc2 <- pn1
    {0x319, 0x119, true},           // pnc2 <- pnc1
    {0x119, 0x111, false},          // pnc1 <- pc1
    {0x119, 0x169, true},           // pnc1 <- pntb1
    {0x181, 0x169, false},          // pf1 <- pntb1
    {0x381, 0x369, false},          // pf2 <- pntb2
    {0x381, 0x36D, true},           // pf2 <- pintb2
    {0x385, 0x36D, false},          // pif2 <- pintb2
    {0x781, 0x769, false},          // pf3 <- pntb3
    {0x781, 0x76D, true},           // pf3 <- pintb3
    {0x785, 0x76D, false},          // pif3 <- pintb3
    {0xF81, 0xF6D, true},           // pf4 <- pintb4
    {0xF85, 0xF6D, false},          // pif4 <- pintb4
    {0xF81, 0xF69, false},          // pf4 <- pntb4
    {0x191, 0x179, false},          // pcf1 <- pnctb1
    {0x391, 0x379, false},          // pcf2 <- pnctb2
    {0x791, 0x779, false},          // pcf3 <- pnctb3
    {0xF91, 0xF79, false},          // pcf4 <- pnctb4
    {0x197, 0x17F, false},          // pwicf1 <- pwinctb1
    {0x187, 0x16F, false},          // pwif1 <- pwintb1
    {0x387, 0x36F, false},          // pwif2 <- pwintb2
};

// One static object holding a converter per pair; its bases are built, and
// so registered, in the order of the list.
template <class TIndices>
class TFvfConverterSet;

template <size_t... TIndex>
class TFvfConverterSet<std::index_sequence<TIndex...>>
    : public CFvfConverter<GR_FVF_FAST_PAIRS[TIndex].destFvf, GR_FVF_FAST_PAIRS[TIndex].sourceFvf,
                           GR_FVF_FAST_PAIRS[TIndex].transform>... {};

TFvfConverterSet<std::make_index_sequence<std::size(GR_FVF_FAST_PAIRS)>> s_fvfConverters;

}  // namespace

CFvfInterface::CFvfInterface(uint32_t destFvf, uint32_t sourceFvf, uint32_t transform)
    : CFvfHashKey(destFvf, sourceFvf, transform) {
    GrFvfRegistry().Add(this);
}

const CFvfTable& GrFvfGetConverterTable() {
    return GrFvfRegistry();
}

const CFvfInterface* GrFvfFindConverter(uint32_t destFvf, uint32_t sourceFvf, bool transform) {
    return GrFvfRegistry().Find(CFvfHashKey(destFvf, sourceFvf, transform ? 1u : 0u));
}
