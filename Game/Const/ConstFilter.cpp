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
    size_t start;
    size_t matchEnd;  // the position after the longest word found, or none
    size_t spaces;    // spaces walked before the start
    uint16_t firstChild;
    uint16_t childCount;
    bool wordStart;   // the start follows a space or is the text's start
};

// The root's child of each ASCII unit plus one, 0 for none: most chat text
// is ASCII, and every non-space unit of it starts a search at the root.
struct ConstFilterRootAscii {
    uint8_t child[0x80] = {};

    ConstFilterRootAscii() {
        for (uint32_t i = 0; i < CONST_FILTER_ROOT_CHILDREN && g_filterRecs[i].character < 0x80; ++i)
            child[g_filterRecs[i].character] = uint8_t(i + 1);
    }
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
// read, so the pass keeps no copy of the text, and the results are those of
// a normalised copy made first: the walk reads each unit, and the one after
// it, before any mask reaches them, and a mask that meets a unit masked
// before reads "-" as a space and leaves it.
//
// A cursor starts at each non-space unit that begins a listed word and lives
// until its path breaks, when its match is masked. The cursors are as many as
// the longest word has units: a cursor that has walked that many units is at
// the end of its path and ends at the next unit, before that unit's start
// needs a place, so no cursor is dropped with a match it found.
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
            // The terminator ends every cursor.
            AdvanceAll(position, unit);
            if (!unit)
                return;
            Start(position, unit);
            m_wordStart = false;
        }
    }

private:
    // Moves every cursor on by the unit; those whose path breaks end.
    void AdvanceAll(size_t position, char16_t unit) {
        uint32_t kept = 0;
        for (uint32_t i = 0; i < m_count; ++i) {
            ConstFilterCursor& cursor = m_cursors[i];
            if (Advance(cursor, position, unit))
                m_cursors[kept++] = cursor;
            else
                End(cursor);
        }
        m_count = kept;
    }

    void Start(size_t position, char16_t unit) {
        static const ConstFilterRootAscii s_rootAscii;
        ConstFilterCursor cursor = {position, CONST_FILTER_NONE, m_spaces, 0, CONST_FILTER_ROOT_CHILDREN, m_wordStart};
        if (unit < 0x80) {
            // Straight to the root's child, or no word starts here.
            const uint8_t child = s_rootAscii.child[unit];
            if (!child)
                return;
            cursor.firstChild = uint16_t(child - 1);
            cursor.childCount = 1;
        }
        if (Advance(cursor, position, unit))
            m_cursors[m_count++] = cursor;
    }

    // False when the unit is none of the cursor's children.
    bool Advance(ConstFilterCursor& cursor, size_t position, char16_t unit) const {
        const FilterRec* first = g_filterRecs + cursor.firstChild;
        const FilterRec* last = first + cursor.childCount;
        const FilterRec* node =
            std::lower_bound(first, last, unit, [](const FilterRec& rec, char16_t u) { return rec.character < u; });
        if (node == last || node->character != unit)
            return false;
        cursor.firstChild = node->firstChild;
        cursor.childCount = node->childCount;
        if (Records(node->level[m_levelIndex], cursor, position))
            cursor.matchEnd = position + 1;
        return true;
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

    // Masks the cursor's match, if it has one.
    void End(const ConstFilterCursor& cursor) {
        if (cursor.matchEnd != CONST_FILTER_NONE)
            ConstFilterMask(m_text, cursor.start, cursor.matchEnd);
    }

    char16_t* m_text;
    uint32_t m_levelIndex;
    ConstFilterCursor m_cursors[CONST_FILTER_WORD_UNITS];
    uint32_t m_count = 0;  // the live cursors, the oldest first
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
