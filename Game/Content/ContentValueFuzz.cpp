// The text readers of content values: times, times of day, number lists,
// ranges, points and flag and enumeration words. Every reader must end, stay
// inside its output and keep its stated bounds.
#include "Game/Content/ContentParserText.h"
#include "Game/Content/ContentTokens.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"

#include <cstdlib>
#include <string>

using namespace Content;

namespace {

// Three single-bit flags, so a valid combination lies between 0 and 7.
const TTokenPair<char16_t> s_valueFuzzFlags[] = {{u"Finisher", 1}, {u"Heavy", 2}, {u"Quick", 4}};

void ContentValueFuzzRead(const char16_t* text) {
    Time64 time;
    // A failed read must still leave a zero time behind.
    if (!ContentReadTime(text, &time) && !Time64IsZero(time))
        abort();
    TimeOfDay day;
    if (ContentReadTimeOfDay(text, &day)) {
        if (day.hour > 23 || day.minute > 59 || day.second > 59)
            abort();
        // Packing must lose nothing for a time within the limits.
        const TimeOfDay back = TimeOfDayUnpack(TimeOfDayPack(day));
        if (back.hour != day.hour || back.minute != day.minute || back.second != day.second)
            abort();
    } else if (day.hour || day.minute || day.second) {
        // A rejected text must leave 0:00:00, not the fields parsed before the error.
        abort();
    }
    int32_t integers[4];
    float floats[4];
    uint8_t bytes[4];
    // The readers return how many values they stored, which may not exceed the four slots.
    if (ContentReadIntegers(text, u", ", integers, 4) > 4 || ContentReadFloats(text, u",", floats, 4) > 4 ||
        ContentReadBytes(text, bytes, 4) > 4)
        abort();
    // The bounds must come out ordered even when the text gives the larger one first.
    if (ContentReadIntegerRange(text, integers) && integers[1] < integers[0])
        abort();
    if (ContentReadNumberRange(text, floats) && floats[1] < floats[0])
        abort();
    // No result is checked; the call only has to end and stay within the four floats.
    ContentReadPoint3Radius(text, floats);
    static const CTokenTable s_flags(3, s_valueFuzzFlags);
    uint32_t value = 0;
    // Any bit outside 1, 2 and 4 would come from no word of the table.
    if (ContentTokenParseFlags(s_flags, text, &value) && (value & ~7u))
        abort();
    if (ContentTokenParseEnum(ContentTypeNameTableGet(), text, &value) && value >= CONTENT_TYPES)
        abort();
    const CnTypeName* row = ContentTypeTableGet().Find(text);
    if (row && row->type >= CONTENT_TYPES)
        abort();
    if (ContentTypeFromElementName(text) > CONTENT_TYPE_SUBRECORD)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    // Bytes as units, and pairs of bytes as units.
    std::u16string narrow(data, data + size);
    // Readers take a terminated string, so a zero byte in the input ends the text early.
    ContentValueFuzzRead(narrow.c_str());
    std::u16string wide(size / 2, u'\0');
    // Low byte first: bytes 0x41 0x01 become 0x0141. An odd last byte is dropped, matching size /
    // 2.
    for (size_t i = 0; i + 1 < size; i += 2)
        wide[i / 2] = char16_t(data[i] | data[i + 1] << 8);
    ContentValueFuzzRead(wide.c_str());
    return 0;
}
