#include "Game/Const/ConstFilter.h"

#include "Core/Common/Assert.h"
#include "Game/Const/ConstFilterWords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr uint32_t CONST_FILTER_LEVELS = sizeof(FilterRec::level);
constexpr size_t CONST_FILTER_NONE = SIZE_MAX;

// A match in progress from one start of the text: the trie node it has
// reached and the longest listed word it has found.
struct ConstFilterCursor {
    size_t start = CONST_FILTER_NONE;     // none: the slot is free
    size_t matchEnd = CONST_FILTER_NONE;  // the position after the longest word found, or none
    size_t spaces = 0;                    // spaces walked before the start
    uint16_t firstChild = 0;
    uint16_t childCount = 0;
    bool wordStart = false;               // the start follows a space or is the text's start
};

// Each unit between start and end that the filter does not read as a space
// becomes "-"; a unit already masked reads as a space and stays.
void ConstFilterMask(char16_t* text, size_t start, size_t end) {
    for (size_t i = start; i < end; ++i) {
        if (ConstFilterNormalizeUnit(text[i]) != u' ')
            text[i] = u'-';
    }
}

// One pass of the matcher over a text. Every unit is normalised as it is
// read, so the pass keeps no copy of the text: a position is masked only
// after the walk has read it and the unit after it, and a masked unit reads
// as a space as its original did not, so the results are those of a
// normalised copy made first.
class CConstFilterWalk {
public:
    CConstFilterWalk(char16_t* text, uint32_t levelIndex) : m_text(text), m_levelIndex(levelIndex) {}

    void Run() {
        for (size_t position = 0;; ++position) {
            const char16_t unit = ConstFilterNormalizeUnit(m_text[position]);
            if (unit == u' ') {
                m_wordStart = true;
                ++m_spaces;
                continue;
            }
            // The terminator starts a cursor too, and ends every cursor.
            Start(position);
            for (ConstFilterCursor& cursor : m_cursors) {
                if (cursor.start != CONST_FILTER_NONE)
                    Advance(cursor, position, unit);
            }
            if (!unit)
                return;
            m_wordStart = false;
        }
    }

private:
    // Slots are taken in turn. The cursor in the slot started as many
    // non-space units ago as the longest word has: it is at the end of its
    // path, and its match is masked before the slot is taken.
    void Start(size_t position) {
        ConstFilterCursor& cursor = m_cursors[m_nextSlot];
        m_nextSlot = (m_nextSlot + 1) % CONST_FILTER_WORD_UNITS;
        End(cursor);
        cursor.start = position;
        cursor.spaces = m_spaces;
        cursor.firstChild = 0;
        cursor.childCount = CONST_FILTER_ROOT_CHILDREN;
        cursor.wordStart = m_wordStart;
    }

    void Advance(ConstFilterCursor& cursor, size_t position, char16_t unit) {
        const FilterRec* first = g_filterRecs + cursor.firstChild;
        const FilterRec* last = first + cursor.childCount;
        const FilterRec* node =
            std::lower_bound(first, last, unit, [](const FilterRec& rec, char16_t u) { return rec.character < u; });
        if (node == last || node->character != unit) {
            End(cursor);
            return;
        }
        cursor.firstChild = node->firstChild;
        cursor.childCount = node->childCount;
        if (Records(node->level[m_levelIndex], cursor, position))
            cursor.matchEnd = position + 1;
    }

    // Whether the node's action takes the match that ends at the position.
    // A node's unit is never the terminator, so a unit follows it.
    bool Records(uint8_t action, const ConstFilterCursor& cursor, size_t position) const {
        const bool unspaced = cursor.spaces == m_spaces;
        switch (action) {
        case CONST_FILTER_WORD:
            return unspaced;
        case CONST_FILTER_SPACED:
            return true;
        case CONST_FILTER_WORD_START:
            return unspaced && cursor.wordStart;
        case CONST_FILTER_WHOLE_WORD: {
            const char16_t next = ConstFilterNormalizeUnit(m_text[position + 1]);
            return unspaced && cursor.wordStart && (next == u' ' || !next);
        }
        default:
            return false;
        }
    }

    // Masks the cursor's match, if it has one, and frees its slot.
    void End(ConstFilterCursor& cursor) {
        if (cursor.matchEnd != CONST_FILTER_NONE)
            ConstFilterMask(m_text, cursor.start, cursor.matchEnd);
        cursor.start = CONST_FILTER_NONE;
        cursor.matchEnd = CONST_FILTER_NONE;
    }

    char16_t* m_text;
    uint32_t m_levelIndex;
    ConstFilterCursor m_cursors[CONST_FILTER_WORD_UNITS];
    uint32_t m_nextSlot = 0;
    size_t m_spaces = 0;
    bool m_wordStart = true;
};

}  // namespace

void ConstFilterChat(char16_t* text, uint32_t level) {
    if (!level)
        return;
    const uint32_t filterLevelIndex = level - 1;
    ASSERTMSG(filterLevelIndex < CONST_FILTER_LEVELS, "filterLevelIndex < marrsize(FilterRec, level)");
    if (filterLevelIndex >= CONST_FILTER_LEVELS)
        return;
    CConstFilterWalk(text, filterLevelIndex).Run();
}

void ConstFilterChatNormalize(char16_t* destination, const char16_t* source) {
    for (; *source; ++source, ++destination)
        *destination = ConstFilterNormalizeUnit(*source);
    *destination = 0;
}
