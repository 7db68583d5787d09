/*
 * Groups an agent's buffs into stacks and works out where and how each is drawn. CBuffStacks owns
 * the stacks in a vector sorted by key and keeps raw pointers to them in a second vector sorted by
 * counter, so adding and removing must change both. BuildPicture walks the second vector
 * backwards, oldest first, and joins each stack's look at that moment with its corner in the grid.
 * Measuring, placing and hit testing share one step between icons, and a hit matches the drawing
 * only if both get the same perLine, scale, height and direction.
 */
#include "Game/Ui/Widgets/AgentStatus/AsBuffStacks.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentInterfaces.h"

#include <algorithm>
#include <cmath>

namespace {

// floor(length / (27 x scale)) clamped to [1, count].
uint32_t AsBuffPerLine(float length, float scale, uint32_t count) {
    const float fit = std::floor(length / (AGENT_STATUS_BUFF_STEP * scale));
    // The negated test also catches NaN. A line holds at least one icon, which keeps the division
    // by perLine in AgentStatusBuffMeasure defined.
    if (!(fit >= 1))
        return 1;
    // Compared as floats before the cast, since converting a fit too large for uint32_t would be
    // undefined. A length of 118 at scale 2 gives 118 / 54, so 2 icons.
    return fit >= float(count) ? count : uint32_t(fit);
}

// The stacking type whose buffs add up (intensity): its stacks show their
// count and pop in with their first buff.
constexpr uint32_t AS_BUFF_STACKING_INTENSITY = 1;

// How far b lies after a on the tick clock (across its wrap).
int64_t AsBuffMsAfter(uint32_t a, uint32_t b) {
    // The unsigned difference wraps and is then read as signed: from 0xFFFFFFF0 to 0x10 is +32,
    // the other way -32. The times must lie less than 2^31 ms apart.
    return int64_t(int32_t(b - a));
}

// The cell of cells icons in a line that an unscaled distance from the
// line's start lies on; the last icon reaches 5 units past its step. -1
// off the line.
int64_t AsBuffCellAt(float along, int64_t cells) {
    if (!(along >= 0))
        return -1;
    // Where two icons overlap the later cell wins: 29 lies on both of the first two icons and
    // gives cell 1. With two cells, 56 is past the last step but below 27 + 32 = 59, so it still
    // gives cell 1.
    const float cell = std::floor(along / AGENT_STATUS_BUFF_STEP);
    if (cell < float(cells))
        return int64_t(cell);
    return along < AGENT_STATUS_BUFF_STEP * float(cells - 1) + AGENT_STATUS_BUFF_ICON ? cells - 1 : -1;
}

// The length of n icons side by side.
float AsBuffSpan(uint32_t n) {
    // n must be at least 1, because n - 1 is unsigned and would wrap. Two icons span 64 - 5 = 59.
    return AGENT_STATUS_BUFF_ICON * float(n) - AGENT_STATUS_BUFF_OVERLAP * float(n - 1);
}

}  // namespace

AgentStatusBuffGrid AgentStatusBuffMeasure(uint32_t count, Vec2 available, float scale, bool columns) {
    const uint32_t n = std::max<uint32_t>(count, 1);
    if (!(scale > 0))
        return {n, 1, {0, 0}};
    const uint32_t perLine = AsBuffPerLine(columns ? available.y : available.x, scale, n);
    // Rounds up so that a part-filled line counts: 7 icons at 3 per line take 3 lines.
    const uint32_t lines = (n + perLine - 1) / perLine;
    const float along = AsBuffSpan(perLine) * scale, across = AsBuffSpan(lines) * scale;
    return {perLine, lines, columns ? Vec2{across, along} : Vec2{along, across}};
}

Vec2 AgentStatusBuffIconCorner(uint32_t place, uint32_t perLine, float unscaledHeight, bool columns) {
    const uint32_t line = perLine ? place / perLine : 0, within = perLine ? place % perLine : 0;
    const float top = unscaledHeight - AGENT_STATUS_BUFF_ICON;
    const uint32_t column = columns ? line : within, row = columns ? within : line;
    return {AGENT_STATUS_BUFF_STEP * float(column), top - AGENT_STATUS_BUFF_STEP * float(row)};
}

int32_t AgentStatusBuffHitIndex(Vec2 point, float frameHeight, float scale, uint32_t count, uint32_t perLine,
                                bool columns) {
    if (count == 0 || !(scale > 0) || perLine == 0)
        return -1;
    const int64_t lines = (count + perLine - 1) / perLine;
    const int64_t column = AsBuffCellAt(point.x / scale, columns ? lines : perLine);
    const int64_t row = AsBuffCellAt((frameHeight - point.y) / scale, columns ? perLine : lines);
    if (column < 0 || row < 0)
        return -1;
    const int64_t line = columns ? column : row, within = columns ? row : column;
    // Turns the place, counted from the oldest, into an order index counted from the newest. With
    // 5 stacks at 3 per line, place 4 gives 0, and the empty place 5 gives -1.
    const int64_t index = int64_t(count) - (line * perLine + within) - 1;
    return index >= 0 ? int32_t(index) : -1;
}

AgentStatusBuffLook AgentStatusBuffLookAt(uint32_t nowMs, int64_t remainingMs, uint32_t buffs, uint32_t popInStartMs) {
    AgentStatusBuffLook look{1.0f, 0.0f, AGENT_STATUS_BUFF_LAYER_ICON};
    // The square root makes the blink quicken: a half cycle lasts about 450 ms near the start and
    // shortens towards the end. The clamp keeps the root defined, and from 0 on the sine is 0, so
    // an expired buff shows at full alpha.
    if (remainingMs < AGENT_STATUS_BUFF_BLINK_MS && buffs == 1 &&
        std::sin(std::sqrt(double(std::max<int64_t>(remainingMs, 0)))) > 0)
        look.alpha = AGENT_STATUS_BUFF_BLINK_ALPHA;
    // The unsigned difference survives the clock's wrap. Halfway, at 175 ms, u is 0.5, so the icon
    // grows by 16 on each side at alpha 0.5; this alpha replaces that of the blink.
    const uint32_t sincePopIn = nowMs - popInStartMs;
    if (sincePopIn < AGENT_STATUS_BUFF_POP_IN_MS) {
        const float u = float(AGENT_STATUS_BUFF_POP_IN_MS - sincePopIn) / float(AGENT_STATUS_BUFF_POP_IN_MS);
        look.grow = AGENT_STATUS_BUFF_ICON * u;
        look.alpha = std::min(1.0f, 1.0f - u);
        look.layer = AGENT_STATUS_BUFF_LAYER_POP_IN;
    }
    return look;
}

uint32_t AgentStatusBuffCountText(uint32_t count, char16_t* text) {
    const bool capped = count > AGENT_STATUS_BUFF_COUNT_SHOWN_MAX;
    uint32_t value = capped ? AGENT_STATUS_BUFF_COUNT_SHOWN_MAX : count;
    char16_t digits[10];
    uint32_t n = 0;
    // Digits come out lowest first and are reversed below. The loop runs at least once, so 0 gives
    // "0".
    do {
        digits[n++] = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value);
    uint32_t length = 0;
    while (n)
        text[length++] = digits[--n];
    if (capped)
        text[length++] = u'+';
    text[length] = 0;
    return length;
}

float AgentStatusBuffSortKey(uint32_t orderingValue, bool own) {
    // Negated so that higher ordering values come first: 7 gives -7, or -7.005 for an own buff,
    // still behind an 8.
    const float key = -float(orderingValue);
    return own ? key - AGENT_STATUS_BUFF_OWN_BIAS : key;
}

namespace Ui::AgentStatus {

std::vector<std::unique_ptr<BuffStack>>::iterator CBuffStacks::FindStack(uint32_t key) {
    auto it = std::lower_bound(m_stacks.begin(), m_stacks.end(), key,
                               [](const std::unique_ptr<BuffStack>& stack, uint32_t k) { return stack->key < k; });
    return it != m_stacks.end() && (*it)->key == key ? it : m_stacks.end();
}

bool CBuffStacks::Add(const Content::ISkillDef* skillDef, uint32_t key, const BuffEntry& entry,
                      uint32_t startTimeMs) {
    // A known skill keeps its stack's place and start time; startTimeMs is ignored here. Among
    // equal sort keys the buff added last goes first.
    if (auto it = FindStack(key); it != m_stacks.end()) {
        std::vector<BuffEntry>& buffs = (*it)->buffs;
        const auto at = std::lower_bound(buffs.begin(), buffs.end(), entry.sortKey,
                                         [](const BuffEntry& buff, float k) { return buff.sortKey < k; });
        buffs.insert(at, entry);
        return false;
    }
    auto stack = std::make_unique<BuffStack>(BuffStack{skillDef, key, m_nextCounter--, startTimeMs, {entry}});
    // Counters fall from -1, so inserting at the front keeps m_order ascending. The raw pointer
    // stays valid when the unique_ptr moves, as the stack itself stays put on the heap.
    m_order.insert(m_order.begin(), stack.get());
    const auto at = std::lower_bound(m_stacks.begin(), m_stacks.end(), key,
                                     [](const std::unique_ptr<BuffStack>& s, uint32_t k) { return s->key < k; });
    m_stacks.insert(at, std::move(stack));
    return true;
}

CBuffStacks::ERemoved CBuffStacks::Remove(uint32_t key, uint32_t buffId) {
    const auto it = FindStack(key);
    ASSERTMSG(it != m_stacks.end(), "oldStack");
    if (it == m_stacks.end())
        return ERemoved::MISSING;
    std::vector<BuffEntry>& buffs = (*it)->buffs;
    const auto buff =
        std::find_if(buffs.begin(), buffs.end(), [buffId](const BuffEntry& b) { return b.buffId == buffId; });
    ASSERTMSG(buff != buffs.end(), "removed");
    if (buff == buffs.end())
        return ERemoved::MISSING;
    buffs.erase(buff);
    if (!buffs.empty())
        return ERemoved::BUFF;
    const int32_t counter = (*it)->counter;
    auto order = std::lower_bound(m_order.begin(), m_order.end(), counter,
                                  [](const BuffStack* stack, int32_t c) { return stack->counter < c; });
    if (order == m_order.end() || *order != it->get()) {
        ASSERTMSG(false, "removed");
        order = std::find(m_order.begin(), m_order.end(), it->get());
    }
    if (order != m_order.end())
        m_order.erase(order);
    // Destroys the stack, so its raw pointer has to leave m_order first.
    m_stacks.erase(it);
    return ERemoved::STACK;
}

void CBuffStacks::BuildPicture(uint32_t nowMs, float frameHeight, float scale, uint32_t perLine, bool columns,
                               std::vector<AgentStatusBuffIcon>* icons) const {
    icons->clear();
    if (!(scale > 0))
        return;
    const uint32_t count = Count();
    for (uint32_t place = 0; place < count; ++place) {
        // A stack skipped below still uses up its place, so the other icons stay where hit testing
        // expects them.
        const BuffStack& stack = AtOrder(count - 1 - place);
        ASSERTMSG(stack.skillDef, "skillDef");
        const Content::ISkillBuff* skillBuff = stack.skillDef ? stack.skillDef->GetBuff() : nullptr;
        ASSERTMSG(skillBuff, "skillBuff");
        ASSERTMSG(!stack.buffs.empty(), "buffs.Count()");
        if (!skillBuff || stack.buffs.empty())
            continue;
        int64_t remaining = AsBuffMsAfter(nowMs, stack.buffs[0].applyTimeMs + stack.buffs[0].durationMs);
        uint32_t earliest = stack.buffs[0].applyTimeMs;
        // The buffs are sorted by key, not by time, so finding the longest time left and the
        // earliest start takes a full scan.
        for (const BuffEntry& buff : stack.buffs) {
            remaining = std::max(remaining, AsBuffMsAfter(nowMs, buff.applyTimeMs + buff.durationMs));
            if (AsBuffMsAfter(earliest, buff.applyTimeMs) < 0)
                earliest = buff.applyTimeMs;
        }
        const bool intensity = skillBuff->GetStackingType() == AS_BUFF_STACKING_INTENSITY;
        const uint32_t buffs = uint32_t(stack.buffs.size());
        // Timing an adding stack from its earliest buff means that further buffs do not restart
        // the pop-in.
        const AgentStatusBuffLook look =
            AgentStatusBuffLookAt(nowMs, remaining, buffs, intensity ? earliest : stack.startTimeMs);
        // The corner is computed unscaled and scaled afterwards: at scale 2 and height 64, place 1
        // of a two-icon row gives x from 54 to 118.
        const Vec2 corner = AgentStatusBuffIconCorner(place, perLine, frameHeight / scale, columns);
        const FrameRect rect = {(corner.x - look.grow) * scale, (corner.y - look.grow) * scale,
                                (corner.x + AGENT_STATUS_BUFF_ICON + look.grow) * scale,
                                (corner.y + AGENT_STATUS_BUFF_ICON + look.grow) * scale};
        icons->push_back({stack.skillDef, rect, look.alpha, look.layer, intensity && buffs > 1 ? buffs : 0});
    }
}

void CBuffStacks::Clear() {
    // The counter is not reset; it only has to keep falling for new stacks to sort first.
    m_order.clear();
    m_stacks.clear();
}

}  // namespace Ui::AgentStatus
