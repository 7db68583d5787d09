// The converter tables: one per family, each set up on first use so that it
// exists before the first registration whatever the order of initialisers.

#include "Engine/Gr/Img/ImgCvt.h"

#include "Core/Common/MathBits.h"

#include <type_traits>

namespace {

// A family table, set up empty when constructed.
template <class TTable>
class TImgCvtTable {
public:
    explicit TImgCvtTable(unsigned slots) { m_table.Init(slots); }
    TTable& Get() { return m_table; }

private:
    TTable m_table;
};

// The blitters start with 16 slots, the other families with 8.
template <class TTable>
TTable& ImgCvtTable() {
    static TImgCvtTable<TTable> s_table(std::is_same_v<TTable, CBltTable> ? 16 : 8);
    return s_table.Get();
}

}  // namespace

uint32_t CFlipHashKey::GetHash() const {
    const uint32_t bitsTerm = m_kind >= 8 ? MathHighBitPos(m_kind) : 0;
    return bitsTerm ^ (m_kind * 4) ^ (m_horizontal + m_vertical);
}

// Registration appends, so the first object registered for a key is the
// one lookups find.

CBltInterface::CBltInterface(unsigned destFormat, unsigned sourceFormat, uint32_t bltFlags, bool registered)
    : CBltHashKey(destFormat, sourceFormat, bltFlags) {
    if (registered)
        ImgCvtTable<CBltTable>().Add(this);
}

CShrinkInterface::CShrinkInterface(unsigned format, bool registered) : CShrinkHashKey(format) {
    if (registered)
        ImgCvtTable<CShrinkTable>().Add(this);
}

CAdjInterface::CAdjInterface(unsigned format, bool registered) : CAdjHashKey(format) {
    if (registered)
        ImgCvtTable<CAdjTable>().Add(this);
}

CUnpackAlphaInterface::CUnpackAlphaInterface(unsigned format, uint32_t half, bool registered)
    : CUnpackAlphaHashKey(format, half) {
    if (registered)
        ImgCvtTable<CUnpackAlphaTable>().Add(this);
}

CFlipInterface::CFlipInterface(uint32_t kind, uint32_t horizontal, uint32_t vertical, bool registered)
    : CFlipHashKey(kind, horizontal, vertical) {
    if (registered)
        ImgCvtTable<CFlipTable>().Add(this);
}

const CBltTable& ImgCvtGetBltTable() {
    return ImgCvtTable<CBltTable>();
}

const CShrinkTable& ImgCvtGetShrinkTable() {
    return ImgCvtTable<CShrinkTable>();
}

const CAdjTable& ImgCvtGetAdjTable() {
    return ImgCvtTable<CAdjTable>();
}

const CUnpackAlphaTable& ImgCvtGetUnpackAlphaTable() {
    return ImgCvtTable<CUnpackAlphaTable>();
}

const CFlipTable& ImgCvtGetFlipTable() {
    return ImgCvtTable<CFlipTable>();
}

const CBltInterface* ImgCvtFindBlt(unsigned destFormat, unsigned sourceFormat, uint32_t bltFlags) {
    return ImgCvtTable<CBltTable>().Find(CBltHashKey(destFormat, sourceFormat, bltFlags));
}

const CShrinkInterface* ImgCvtFindShrink(unsigned format) {
    return ImgCvtTable<CShrinkTable>().Find(CShrinkHashKey(format));
}

const CAdjInterface* ImgCvtFindAdj(unsigned format) {
    return ImgCvtTable<CAdjTable>().Find(CAdjHashKey(format));
}

const CUnpackAlphaInterface* ImgCvtFindUnpackAlpha(unsigned format, uint32_t half) {
    return ImgCvtTable<CUnpackAlphaTable>().Find(CUnpackAlphaHashKey(format, half));
}

const CFlipInterface* ImgCvtFindFlip(uint32_t kind, uint32_t horizontal, uint32_t vertical) {
    return ImgCvtTable<CFlipTable>().Find(CFlipHashKey(kind, horizontal, vertical));
}
