/*
 * Keeps one static record of camera, player, map and render-counter values and converts such
 * records to and from a one-element XML text. The table s_worldStateFields drives both directions:
 * the writer walks it and formats the fields whose bit is set, the reader walks it and asks the
 * root element for an attribute of each name. Setters put a value into the static record and then
 * change that field's bit atomically. Reading goes from clipboard to wide text, to narrow text, to
 * an XML tree, and from there field by field into a record the caller supplies.
 */
#include "Services/WorldState/WorldState.h"

#include "Services/Clipboard/Clipboard.h"
#include "Services/Xml/Xml.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

#include <atomic>
#include <cstddef>
#include <type_traits>

namespace {

// Clipboard text read back, terminator included.
constexpr unsigned WORLD_STATE_CLIPBOARD_CHARS = 2048;
// One number of a vector, terminator included.
constexpr unsigned WORLD_STATE_TOKEN_CHARS = 64;

// The kind selects the output format, the parser and the type to which the field's bytes are cast.
// It must therefore fit the declared type of the member: COUNTER and UNSIGNED go with uint32_t,
// SIGNED with int32_t, TEXT with a char16_t array.
enum EWorldStateKind {
    WORLD_STATE_KIND_VECTOR,
    WORLD_STATE_KIND_COUNTER,  // written, never read back
    WORLD_STATE_KIND_SIGNED,
    WORLD_STATE_KIND_UNSIGNED,
    WORLD_STATE_KIND_TEXT,
};

// One row ties an attribute name to a presence bit and a place in WorldState, so writing and
// reading need no code of their own per field.
struct WorldStateField {
    const char16_t* name;
    uint32_t flag;
    EWorldStateKind kind;
    // Counted in bytes from the start of the record, as WorldStateAt adds it to the address.
    size_t offset;
    // Size of the whole member; it matters for texts, where it limits both the copy in and the
    // print out.
    unsigned bytes;
};

// The empty u"" joins with the stringised member name and makes the whole literal char16_t, so
// CameraPos gives u"CameraPos". Renaming a member thus renames its attribute, and elements written
// under the old name no longer fill it.
#define WORLD_STATE_FIELD(field, flag, kind) \
    { u"" #field, flag, kind, offsetof(WorldState, field), sizeof(WorldState::field) }

// Every field, in the order of the written element.
constexpr WorldStateField s_worldStateFields[] = {
    WORLD_STATE_FIELD(CameraPos, WORLD_STATE_FLAG_CAMERA_POS, WORLD_STATE_KIND_VECTOR),
    WORLD_STATE_FIELD(CameraFwd, WORLD_STATE_FLAG_CAMERA_FWD, WORLD_STATE_KIND_VECTOR),
    WORLD_STATE_FIELD(BufferCapacity, WORLD_STATE_FLAG_BUFFER_CAPACITY, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(BufferUsed, WORLD_STATE_FLAG_BUFFER_USED, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(DrawCalls, WORLD_STATE_FLAG_DRAW_CALLS, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(Fps, WORLD_STATE_FLAG_FPS, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(EffectLights, WORLD_STATE_FLAG_EFFECT_LIGHTS, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(ImageMemory, WORLD_STATE_FLAG_IMAGE_MEMORY, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(Lights, WORLD_STATE_FLAG_LIGHTS, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(Materials, WORLD_STATE_FLAG_MATERIALS, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(OcclusionQueriesOccluded, WORLD_STATE_FLAG_OCCLUSION_QUERIES_OCCLUDED,
                      WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(OcclusionQueriesStalled, WORLD_STATE_FLAG_OCCLUSION_QUERIES_STALLED,
                      WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(OcclusionQueriesUnoccluded, WORLD_STATE_FLAG_OCCLUSION_QUERIES_UNOCCLUDED,
                      WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(Particles, WORLD_STATE_FLAG_PARTICLES, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(Submodels, WORLD_STATE_FLAG_SUBMODELS, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(TextureLoadsPending, WORLD_STATE_FLAG_TEXTURE_LOADS_PENDING,
                      WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(TextureMemory, WORLD_STATE_FLAG_TEXTURE_MEMORY, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(Triangles, WORLD_STATE_FLAG_TRIANGLES, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(VerticesSoftwareTransformed,
                      WORLD_STATE_FLAG_VERTICES_SOFTWARE_TRANSFORMED, WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(VideoMemoryTotal, WORLD_STATE_FLAG_VIDEO_MEMORY_TOTAL,
                      WORLD_STATE_KIND_COUNTER),
    WORLD_STATE_FIELD(Map, WORLD_STATE_FLAG_MAP, WORLD_STATE_KIND_TEXT),
    WORLD_STATE_FIELD(MapFloor, WORLD_STATE_FLAG_MAP_FLOOR, WORLD_STATE_KIND_SIGNED),
    WORLD_STATE_FIELD(MapId, WORLD_STATE_FLAG_MAP_ID, WORLD_STATE_KIND_UNSIGNED),
    WORLD_STATE_FIELD(MapName, WORLD_STATE_FLAG_MAP_NAME, WORLD_STATE_KIND_TEXT),
    WORLD_STATE_FIELD(MapNamespace, WORLD_STATE_FLAG_MAP_NAMESPACE, WORLD_STATE_KIND_TEXT),
    WORLD_STATE_FIELD(MapSector, WORLD_STATE_FLAG_MAP_SECTOR, WORLD_STATE_KIND_TEXT),
    WORLD_STATE_FIELD(MapType, WORLD_STATE_FLAG_MAP_TYPE, WORLD_STATE_KIND_TEXT),
    WORLD_STATE_FIELD(PlayerFacing, WORLD_STATE_FLAG_PLAYER_FACING, WORLD_STATE_KIND_VECTOR),
    WORLD_STATE_FIELD(PlayerPos, WORLD_STATE_FLAG_PLAYER_POS, WORLD_STATE_KIND_VECTOR),
    WORLD_STATE_FIELD(PlayerVelocity, WORLD_STATE_FLAG_PLAYER_VELOCITY, WORLD_STATE_KIND_VECTOR),
};

#undef WORLD_STATE_FIELD

WorldState s_worldState;

// The flags word is changed atomically so that setters on the game and the
// render loop never lose each other's bits.
std::atomic_ref<uint32_t> WorldStateFlags() {
    // The member itself stays a plain uint32_t, which lets a record be copied and assigned whole;
    // a std::atomic member would forbid that.
    return std::atomic_ref<uint32_t>(s_worldState.flags);
}

// T is deduced from the member and from the value, and both must agree: an int offered for a
// uint32_t member does not compile.
template <class T>
void WorldStateStore(T WorldState::*member, uint32_t flag, const T& value) {
    // The value is stored before the bit, so on this thread a set bit implies a stored value.
    // Relaxed order makes the change of the bit atomic but does not publish the value to other
    // threads.
    s_worldState.*member = value;
    WorldStateFlags().fetch_or(flag, std::memory_order_relaxed);
}

// The parameter type accepts only members of exactly WORLD_STATE_NAME_CHARS units, which keeps the
// limit given to StrCopy true. Map is longer and cannot be passed.
void WorldStateStoreText(char16_t (WorldState::*member)[WORLD_STATE_NAME_CHARS], uint32_t flag,
                         const char16_t* text) {
    char16_t* field = s_worldState.*member;
    if (StrIsNullOrEmpty(text)) {
        // Only this field's bit is cleared. After it just the first unit is zeroed, so the rest of
        // the old text stays in the array behind the terminator.
        WorldStateFlags().fetch_and(~flag, std::memory_order_relaxed);
        *field = 0;
        return;
    }
    StrCopy(field, text, WORLD_STATE_NAME_CHARS);
    WorldStateFlags().fetch_or(flag, std::memory_order_relaxed);
}

// The field in data; T is const for a const record.
template <class T, class R>
T* WorldStateAt(R* data, const WorldStateField& field) {
    // The cast below passes through an integer and would drop const without a word; this stops a
    // writable pointer into a const record at compile time.
    static_assert(std::is_const_v<T> == std::is_const_v<R>, "constness must match");
    // The sum is made on the integer because adding to an R* would step by whole records instead
    // of bytes.
    return reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(data) + field.offset);
}

// The count includes the terminator: 260 for Map, 128 for the other texts.
unsigned WorldStateTextChars(const WorldStateField& field) {
    return field.bytes / sizeof(char16_t);
}

// Writes the field whether or not its bit is set; WorldStateToXml has tested the bit before.
void WorldStateWriteField(IXmlNode* root, const WorldState& data, const WorldStateField& field) {
    switch (field.kind) {
        case WORLD_STATE_KIND_VECTOR: {
            // "%g" keeps six significant digits, so 0.333333343 is written as 0.333333 and a
            // vector may read back slightly changed.
            const Vec3* value = WorldStateAt<const Vec3>(&data, field);
            root->SetAttribute(field.name, u"%g, %g, %g", double(value->x), double(value->y),
                               double(value->z));
            break;
        }
        // Counters and unsigned fields look alike in the output; the two kinds part only in
        // WorldStateReadField.
        case WORLD_STATE_KIND_COUNTER:
        case WORLD_STATE_KIND_UNSIGNED:
            root->SetAttribute(field.name, u"%u", *WorldStateAt<const uint32_t>(&data, field));
            break;
        case WORLD_STATE_KIND_SIGNED:
            root->SetAttribute(field.name, u"%d", *WorldStateAt<const int32_t>(&data, field));
            break;
        // The precision is 259 for Map and 127 for the other texts; a terminator found earlier
        // ends the text sooner.
        case WORLD_STATE_KIND_TEXT:
            // Never past the field, even while a writer is changing it.
            root->SetAttribute(field.name, u"%.*s", int(WorldStateTextChars(field) - 1),
                               WorldStateAt<const char16_t>(&data, field));
            break;
    }
}

// Turns one attribute value into a field of data. The value must not be null; an empty one is
// allowed and gives zero or an empty text.
void WorldStateReadField(WorldState& data, const WorldStateField& field, const char16_t* value) {
    switch (field.kind) {
        case WORLD_STATE_KIND_VECTOR:
            *WorldStateAt<Vec3>(&data, field) = WorldStateParseVector(value);
            break;
        // Returning instead of breaking skips the flag below, so a pasted Fps="60" leaves both the
        // counter and its bit zero.
        case WORLD_STATE_KIND_COUNTER:
            return;  // never read back
        // Base 0 lets the prefix decide: "16" and "0x10" both give 16, "010" gives 8.
        case WORLD_STATE_KIND_SIGNED:
            *WorldStateAt<int32_t>(&data, field) = StrToInt(value, nullptr, 0);
            break;
        case WORLD_STATE_KIND_UNSIGNED:
            *WorldStateAt<uint32_t>(&data, field) = StrToUnsigned(value, nullptr, 0);
            break;
        // The limit includes the terminator, so a Map of 300 units is cut to 259.
        case WORLD_STATE_KIND_TEXT:
            StrCopy(WorldStateAt<char16_t>(&data, field), value, WorldStateTextChars(field));
            break;
    }
    // The bit says that the attribute was there, not that it held a usable value: MapId="abc"
    // stores 0 and still sets it.
    data.flags |= field.flag;
}

}  // namespace

WorldState* WorldStateGet() {
    return &s_worldState;
}

// The assignment zeroes texts to their last unit, unlike an empty text given to a setter, which
// zeroes just the first.
void WorldStateClear() {
    s_worldState = WorldState{};
}

// Each setter below pairs a member with a bit by hand. The pair must be the one in
// s_worldStateFields, or WorldStateToXml would write a different field from the one stored.
void WorldStateSetCameraFwd(const Vec3& value) {
    WorldStateStore(&WorldState::CameraFwd, WORLD_STATE_FLAG_CAMERA_FWD, value);
}
void WorldStateSetCameraPos(const Vec3& value) {
    WorldStateStore(&WorldState::CameraPos, WORLD_STATE_FLAG_CAMERA_POS, value);
}
void WorldStateSetPlayerFacing(const Vec3& value) {
    WorldStateStore(&WorldState::PlayerFacing, WORLD_STATE_FLAG_PLAYER_FACING, value);
}
void WorldStateSetPlayerPos(const Vec3& value) {
    WorldStateStore(&WorldState::PlayerPos, WORLD_STATE_FLAG_PLAYER_POS, value);
}
void WorldStateSetPlayerVelocity(const Vec3& value) {
    WorldStateStore(&WorldState::PlayerVelocity, WORLD_STATE_FLAG_PLAYER_VELOCITY, value);
}
void WorldStateSetMapFloor(int32_t value) {
    WorldStateStore(&WorldState::MapFloor, WORLD_STATE_FLAG_MAP_FLOOR, value);
}
void WorldStateSetMapId(uint32_t value) {
    WorldStateStore(&WorldState::MapId, WORLD_STATE_FLAG_MAP_ID, value);
}
void WorldStateSetBufferCapacity(uint32_t value) {
    WorldStateStore(&WorldState::BufferCapacity, WORLD_STATE_FLAG_BUFFER_CAPACITY, value);
}
void WorldStateSetBufferUsed(uint32_t value) {
    WorldStateStore(&WorldState::BufferUsed, WORLD_STATE_FLAG_BUFFER_USED, value);
}
void WorldStateSetDrawCalls(uint32_t value) {
    WorldStateStore(&WorldState::DrawCalls, WORLD_STATE_FLAG_DRAW_CALLS, value);
}
void WorldStateSetFps(uint32_t value) {
    WorldStateStore(&WorldState::Fps, WORLD_STATE_FLAG_FPS, value);
}
void WorldStateSetEffectLights(uint32_t value) {
    WorldStateStore(&WorldState::EffectLights, WORLD_STATE_FLAG_EFFECT_LIGHTS, value);
}
void WorldStateSetImageMemory(uint32_t value) {
    WorldStateStore(&WorldState::ImageMemory, WORLD_STATE_FLAG_IMAGE_MEMORY, value);
}
void WorldStateSetLights(uint32_t value) {
    WorldStateStore(&WorldState::Lights, WORLD_STATE_FLAG_LIGHTS, value);
}
void WorldStateSetMaterials(uint32_t value) {
    WorldStateStore(&WorldState::Materials, WORLD_STATE_FLAG_MATERIALS, value);
}
void WorldStateSetOcclusionQueriesOccluded(uint32_t value) {
    WorldStateStore(&WorldState::OcclusionQueriesOccluded,
                    WORLD_STATE_FLAG_OCCLUSION_QUERIES_OCCLUDED, value);
}
void WorldStateSetOcclusionQueriesStalled(uint32_t value) {
    WorldStateStore(&WorldState::OcclusionQueriesStalled,
                    WORLD_STATE_FLAG_OCCLUSION_QUERIES_STALLED, value);
}
void WorldStateSetOcclusionQueriesUnoccluded(uint32_t value) {
    WorldStateStore(&WorldState::OcclusionQueriesUnoccluded,
                    WORLD_STATE_FLAG_OCCLUSION_QUERIES_UNOCCLUDED, value);
}
void WorldStateSetParticles(uint32_t value) {
    WorldStateStore(&WorldState::Particles, WORLD_STATE_FLAG_PARTICLES, value);
}
void WorldStateSetSubmodels(uint32_t value) {
    WorldStateStore(&WorldState::Submodels, WORLD_STATE_FLAG_SUBMODELS, value);
}
void WorldStateSetTextureLoadsPending(uint32_t value) {
    WorldStateStore(&WorldState::TextureLoadsPending, WORLD_STATE_FLAG_TEXTURE_LOADS_PENDING,
                    value);
}
void WorldStateSetTextureMemory(uint32_t value) {
    WorldStateStore(&WorldState::TextureMemory, WORLD_STATE_FLAG_TEXTURE_MEMORY, value);
}
void WorldStateSetTriangles(uint32_t value) {
    WorldStateStore(&WorldState::Triangles, WORLD_STATE_FLAG_TRIANGLES, value);
}
void WorldStateSetVerticesSoftwareTransformed(uint32_t value) {
    WorldStateStore(&WorldState::VerticesSoftwareTransformed,
                    WORLD_STATE_FLAG_VERTICES_SOFTWARE_TRANSFORMED, value);
}
void WorldStateSetVideoMemoryTotal(uint32_t value) {
    WorldStateStore(&WorldState::VideoMemoryTotal, WORLD_STATE_FLAG_VIDEO_MEMORY_TOTAL, value);
}

// These four share WorldStateStoreText and thereby its handling of null, empty and overlong text.
void WorldStateSetMapName(const char16_t* text) {
    WorldStateStoreText(&WorldState::MapName, WORLD_STATE_FLAG_MAP_NAME, text);
}
void WorldStateSetMapNamespace(const char16_t* text) {
    WorldStateStoreText(&WorldState::MapNamespace, WORLD_STATE_FLAG_MAP_NAMESPACE, text);
}
void WorldStateSetMapSector(const char16_t* text) {
    WorldStateStoreText(&WorldState::MapSector, WORLD_STATE_FLAG_MAP_SECTOR, text);
}
void WorldStateSetMapType(const char16_t* text) {
    WorldStateStoreText(&WorldState::MapType, WORLD_STATE_FLAG_MAP_TYPE, text);
}

// Builds a temporary tree, prints it as narrow text and widens that into dest.
void WorldStateToXml(TFArray<char16_t>& dest, uint32_t mask) {
    IXmlNode* root = XmlCreate();
    root->SetName(u"WorldState");
    // The flags are read once, so a bit set during the loop waits for the next call. With flags
    // 0x3FFFFFFF and the bug report mask 0xFFF00003, present is 0x3FF00003.
    const uint32_t present = WorldStateFlags().load(std::memory_order_relaxed) & mask;
    for (const WorldStateField& field : s_worldStateFields) {
        if (present & field.flag)
            WorldStateWriteField(root, s_worldState, field);
    }
    TFArray<char> text;
    root->WriteText(text, 2, UINT32_MAX, false);
    XmlFree(root);
    // Bytes of 0x80 and above are dropped on the way.
    dest.SetCount(text.Count());
    // dest was first sized for one unit per byte. The returned count leaves out the terminator, so
    // 1 is added before the surplus is trimmed away.
    dest.Trim(StrAsciiToUnicode(dest.Ptr(), text.Ptr(), text.Count()) + 1);
}

void WorldStateFromClipboard(WorldState* data) {
    ASSERT(data);
    // Returning here also keeps WorldStateFromText from asserting a second time on the same null.
    if (!data)
        return;
    TFArray<char16_t> text;
    ClipboardGetText(WORLD_STATE_CLIPBOARD_CHARS, &text);
    // An element longer than the clipboard limit arrives cut, fails to parse and leaves the record
    // zero.
    WorldStateFromText(data, text.Ptr());
}

void WorldStateFromText(WorldState* data, const char16_t* text) {
    ASSERT(data);
    if (!data)
        return;
    *data = WorldState{};
    // The record is already zero at this point, so null text and text that does not parse clear
    // old contents instead of keeping them.
    if (!text)
        return;
    // Narrowed with its terminator.
    TFArray<char> narrow;
    narrow.SetCount(StrLen(text) + 1);
    // Each unit becomes one byte, a surrogate pair two, so the narrow array needs exactly as many
    // elements as the wide text.
    StrUnicodeToAscii(narrow.Ptr(), text, narrow.Count());
    IXmlNode* root = XmlLoadMemory(narrow.Count(), narrow.Ptr());
    if (!root)
        return;
    // Walking the table, not the attributes, makes their order irrelevant and ignores unknown
    // names. The root's own name is not compared and its children are not visited.
    for (const WorldStateField& field : s_worldStateFields) {
        // The null default tells a missing attribute from an empty one; MapName="" is present and
        // sets its bit.
        if (const char16_t* value = root->GetAttributeValue(field.name, nullptr))
            WorldStateReadField(*data, field, value);
    }
    XmlFree(root);
}

// Takes tokens one after another into x, y and z. A run of separators counts as one, so ",,1,,2"
// gives 1, 2, 0 and not a gap between the numbers.
Vec3 WorldStateParseVector(const char16_t* text) {
    float values[3] = {};
    const char16_t* cursor = text;
    char16_t token[WORLD_STATE_TOKEN_CHARS];
    // cursor is tested first because null text arrives here as a null cursor. The index bound ends
    // the loop after three numbers, so a fourth is ignored.
    for (unsigned i = 0; cursor && i < arrsize(values) &&
                         StrToken(&cursor, token, arrsize(token), u" \t,");
         ++i)
        values[i] = StrToFloat(token);
    return {values[0], values[1], values[2]};
}
