// The library's statistics: registered tables of counters, their written
// form and the dump at shut-down.

#include "Services/StsLib/StsMain.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"

#include <cstring>

namespace {

constexpr unsigned STS_PERF_TEXT_CHARS = 512;
// Enough for the longest number: 20 digits of a 64-bit value, 6 commas, a sign and the terminator
// make 28.
constexpr unsigned STS_PERF_DIGITS_CHARS = 32;

enum : uint32_t {
    STS_PERF_TYPE_SHIFT = 12,
    STS_PERF_DIVISOR_SHIFT = 16,
    STS_PERF_UNIT_SHIFT = 8,
    STS_PERF_FIELD_MASK = 0xF,
};

// The order must match the type values of the public flags, as these are compared with the bits
// taken from them.
enum : uint32_t {
    STS_PERF_TYPE_UNSIGNED,
    STS_PERF_TYPE_SIGNED,
    STS_PERF_TYPE_FLOAT,
    STS_PERF_TYPE_TEXT,
    STS_PERF_TYPE_WIDE_TEXT,
    STS_PERF_TYPES
};

// Indexed by the flags' divisor field, where 0 means undivided. The entries for minutes and
// seconds, 60000 and 1000, expect a value in milliseconds.
constexpr uint64_t s_stsPerfDivisors[] = {1, 1024, 1048576, 60000, 1000};
// Indexed by the flags' unit field. The unit is only a suffix and does not scale the value; that
// is the divisor's work.
const char* const s_stsPerfUnits[] = {"", "/sec", "%", "sec", "KB", "MB", "ms", "min", "/min"};

// Points at the registering code's own counters, which must stay alive for as long as a dump may
// run.
struct StsPerfTable {
    unsigned count;
    StsPerfCounter* counters;
};

struct StsPerfRegistry {
    CCritSect lock;
    TFArray<StsPerfTable> tables;
};

StsPerfRegistry& StsPerfGlobals() {
    static TImmortal<StsPerfRegistry> s_registry;
    return s_registry.Get();
}

// For flags 0x11400 the type is 1 (signed), the divisor 1 (1024) and the unit 4 ("KB").
uint32_t StsPerfField(const StsPerfCounter& counter, uint32_t shift) {
    return (counter.flags >> shift) & STS_PERF_FIELD_MASK;
}

bool StsPerfIsInteger(uint32_t type) {
    return type == STS_PERF_TYPE_UNSIGNED || type == STS_PERF_TYPE_SIGNED;
}

// Keeps the table lookups in range and allows a divisor on integers only. A counter marked as a
// reader must also have its function.
bool StsPerfIsValid(const StsPerfCounter& counter) {
    const uint32_t type = StsPerfField(counter, STS_PERF_TYPE_SHIFT);
    const uint32_t divisor = StsPerfField(counter, STS_PERF_DIVISOR_SHIFT);
    return type < STS_PERF_TYPES && divisor < arrsize(s_stsPerfDivisors) &&
           StsPerfField(counter, STS_PERF_UNIT_SHIFT) < arrsize(s_stsPerfUnits) &&
           (!divisor || StsPerfIsInteger(type)) &&
           (!(counter.flags & STS_PERF_READER) || counter.reader);
}

uintptr_t StsPerfRead(const StsPerfCounter& counter) {
    if (counter.flags & STS_PERF_READER)
        return counter.reader ? counter.reader(counter.context) : 0;
    return counter.value.load();
}

// Text counts as zero when it is null or empty. Numbers are judged by their raw bits, floats
// included.
bool StsPerfIsZero(const StsPerfCounter& counter, uintptr_t value) {
    switch (StsPerfField(counter, STS_PERF_TYPE_SHIFT)) {
        case STS_PERF_TYPE_TEXT:
            return !value || !*reinterpret_cast<const char*>(value);
        case STS_PERF_TYPE_WIDE_TEXT:
            return !value || !*reinterpret_cast<const char16_t*>(value);
        default:
            return !value;
    }
}

// Decimal digits with a "," between groups of three.
void StsPerfWriteGrouped(uint64_t magnitude, bool negative, char* text, unsigned chars) {
    char reversed[STS_PERF_DIGITS_CHARS];
    unsigned length = 0;
    // Builds the text from the last digit on. Every fourth place takes a comma, so 1234567 is
    // first "765,432,1" and then reversed. The loop runs at least once, so 0 gives "0".
    do {
        if (length % 4 == 3)
            reversed[length++] = ',';
        reversed[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        reversed[length++] = '-';
    char digits[STS_PERF_DIGITS_CHARS];
    for (unsigned i = 0; i < length; ++i)
        digits[i] = reversed[length - 1 - i];
    digits[length] = 0;
    StrCopy(text, digits, chars);
}

void StsPerfWriteInteger(const StsPerfCounter& counter, uintptr_t value, char* text,
                         unsigned chars) {
    const uint64_t divisor = s_stsPerfDivisors[StsPerfField(counter, STS_PERF_DIVISOR_SHIFT)];
    if (StsPerfField(counter, STS_PERF_TYPE_SHIFT) == STS_PERF_TYPE_SIGNED) {
        // Division drops the fraction towards zero: -1536 bytes divided by 1024 give -1.
        const int64_t number = static_cast<intptr_t>(value) / static_cast<int64_t>(divisor);
        // Negating as unsigned also works for the lowest 64-bit number, which has no positive
        // counterpart as a signed one.
        const uint64_t magnitude =
            number < 0 ? uint64_t{0} - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
        StsPerfWriteGrouped(magnitude, number < 0, text, chars);
    } else {
        StsPerfWriteGrouped(static_cast<uint64_t>(value) / divisor, false, text, chars);
    }
}

void StsPerfWriteValue(const StsPerfCounter& counter, uintptr_t value, char* text,
                       unsigned chars) {
    switch (StsPerfField(counter, STS_PERF_TYPE_SHIFT)) {
        case STS_PERF_TYPE_FLOAT: {
            // A float counter keeps its bits in the low 32 bits of the value; copying them is the
            // defined way to read them as a float.
            const uint32_t bits = static_cast<uint32_t>(value);
            float number;
            memcpy(&number, &bits, sizeof(number));
            StrPrintf(text, chars, "%.03f", static_cast<double>(number));
            break;
        }
        case STS_PERF_TYPE_TEXT:
            StrPrintf(text, chars, "\"%s\"", value ? reinterpret_cast<const char*>(value) : "");
            break;
        case STS_PERF_TYPE_WIDE_TEXT:
            StrPrintf(text, chars, "\"%S\"", value ? reinterpret_cast<const char16_t*>(value) : u"");
            break;
        default:
            StsPerfWriteInteger(counter, value, text, chars);
            break;
    }
}

void StsPerfWrite(const StsPerfCounter& counter, uintptr_t value, char* text, unsigned chars) {
    if (!chars)
        return;
    // Must come before the value is written, as the type, divisor and unit are used as table
    // indexes from here on. An invalid counter gives an empty text.
    if (!StsPerfIsValid(counter)) {
        text[0] = 0;
        return;
    }
    StsPerfWriteValue(counter, value, text, chars);
    StrCat(text, s_stsPerfUnits[StsPerfField(counter, STS_PERF_UNIT_SHIFT)], chars);
}

}  // namespace

// A table is recognised by its address, so registering it again does nothing. One invalid counter
// keeps the whole table out of the list.
void StsPerfRegister(unsigned count, StsPerfCounter* counters) {
    ASSERT(counters || !count);
    StsPerfRegistry& registry = StsPerfGlobals();
    CCritSectScope hold(registry.lock);
    for (const StsPerfTable& table : registry.tables) {
        if (table.counters == counters)
            return;
    }
    for (unsigned i = 0; i < count; ++i) {
        ASSERTMSG(StsPerfIsValid(counters[i]), "ValidCounter(perfs[i])");
        if (!StsPerfIsValid(counters[i]))
            return;
    }
    registry.tables.Add(StsPerfTable{count, counters});
}

void StsPerfFormat(const StsPerfCounter& counter, char* text, unsigned chars) {
    StsPerfWrite(counter, StsPerfRead(counter), text, chars);
}

void StsPerfDump() {
    StsPerfRegistry& registry = StsPerfGlobals();
    // Held during the whole dump, readers included, so a slow reader also holds up
    // StsPerfRegister.
    CCritSectScope hold(registry.lock);
    for (const StsPerfTable& table : registry.tables) {
        for (unsigned i = 0; i < table.count; ++i) {
            const StsPerfCounter& counter = table.counters[i];
            // Read once, so that the test for zero and the logged text use the same value while
            // other threads go on counting.
            const uintptr_t value = StsPerfRead(counter);
            if (StsPerfIsZero(counter, value))
                continue;
            char text[STS_PERF_TEXT_CHARS + 1];
            StsPerfWrite(counter, value, text, arrsize(text));
            // In this wide format %s takes the wide name and %S the narrow text, the reverse of
            // the narrow formats in StsPerfWriteValue.
            LogMsg(LOG_SEVERITY_PERF, u"Counter; %s; %S", counter.name, text);
        }
    }
}

void StsPerfIncrement(StsPerfCounter* table, unsigned current, unsigned peak) {
    const uintptr_t now = table[current].value.fetch_add(1) + 1;
    std::atomic<uintptr_t>& highest = table[peak].value;
    uintptr_t seen = highest.load();
    // A failed exchange reloads the peak into `seen`, and the loop ends once the peak is at least
    // `now`. If this call reached 5 while another thread has already stored 6, the 6 stays.
    while (seen < now && !highest.compare_exchange_weak(seen, now)) {
    }
}

void StsPerfAdd(StsPerfCounter& counter, intptr_t delta) {
    // A negative delta becomes a large unsigned number, and the wrapping addition then subtracts:
    // adding -1 to 5 leaves 4.
    counter.value.fetch_add(static_cast<uintptr_t>(delta));
}
