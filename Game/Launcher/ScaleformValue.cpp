// SfValue values and their conversion to and from the kit's values.

#include "Game/Launcher/ScaleformInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

SfValue SfValueNone() {
    SfValue value;
    value.type = SFVALUE_TYPE_NONE;
    value.number = 0;
    return value;
}

SfValue SfValueBool(bool flag) {
    SfValue value = SfValueNone();
    value.type = SFVALUE_TYPE_BOOL;
    value.boolean = flag ? 1 : 0;
    return value;
}

SfValue SfValueNumber(double number) {
    SfValue value = SfValueNone();
    value.type = SFVALUE_TYPE_NUMBER;
    value.number = number;
    return value;
}

SfValue SfValueString(const char* text) {
    SfValue value = SfValueNone();
    value.type = SFVALUE_TYPE_STRING;
    value.string = text;
    return value;
}

SfValue SfValueObject() {
    SfValue value = SfValueNone();
    value.type = SFVALUE_TYPE_OBJECT;
    value.object = new TFArray<SfMember>;
    return value;
}

namespace {

// The search is linear and answers null both for a missing name and for a value that is not an
// object. The pointer leads into the object's own array, so SfValueSetMember can write through it
// although the object comes in const.
SfMember* SfValueMemberOf(const SfValue& object, const char* name) {
    if (object.type != SFVALUE_TYPE_OBJECT)
        return nullptr;
    for (SfMember& member : *object.object) {
        if (!StrCmp(member.name, name))
            return &member;
    }
    return nullptr;
}

}  // namespace

void SfValueSetMember(SfValue* object, const char* name, const SfValue& member) {
    ASSERT(object->type == SFVALUE_TYPE_OBJECT);
    if (object->type != SFVALUE_TYPE_OBJECT)
        return;
    // Names stay unique within an object: setting "a" to 1 and then to 2 leaves one member holding
    // 2. The old value is cleared before it is overwritten, because a nested object in it would
    // otherwise lose its last pointer and never be deleted.
    if (SfMember* existing = SfValueMemberOf(*object, name)) {
        SfValueClear(&existing->value);
        existing->value = member;
        return;
    }
    object->object->Add(SfMember{name, member});
}

const SfValue* SfValueFindMember(const SfValue& object, const char* name) {
    const SfMember* member = SfValueMemberOf(object, name);
    return member ? &member->value : nullptr;
}

// Members are cleared before the array that holds them is deleted, so nested objects go from the
// inside out. The reset to SFVALUE_TYPE_NONE makes a second clear of the same value find nothing
// to delete.
void SfValueClear(SfValue* value) {
    if (value->type == SFVALUE_TYPE_OBJECT) {
        for (SfMember& member : *value->object)
            SfValueClear(&member.value);
        delete value->object;
    }
    *value = SfValueNone();
}

namespace {

void ScaleformToKitObject(IMovieView* movie, const SfValue& sfValue, MovieValue* outGfxValue) {
    ASSERTMSG(sfValue.type == SFVALUE_TYPE_OBJECT, "sfValue.GetType() == SFVALUE_TYPE_OBJECT");
    ASSERT(outGfxValue);
    if (sfValue.type != SFVALUE_TYPE_OBJECT || !outGfxValue)
        return;
    movie->CreateObject(outGfxValue);
    // The members below are set through outGfxValue->object, so the work stops here unless
    // CreateObject really left an object.
    if (outGfxValue->type != MOVIE_VALUE_OBJECT)
        return;
    for (const SfMember& member : *sfValue.object) {
        MovieValue kitMember;
        // This call comes back to ScaleformToKitObject for a nested object, so the depth of the
        // recursion is the nesting depth of the value.
        ScaleformToKitValue(movie, member.value, &kitMember);
        outGfxValue->object->SetMember(member.name, kitMember);
        MovieValueClear(&kitMember);
    }
}

// Copies each member of a kit object into an SfValue object.
class CTranslationObjectVisitor final : public IMovieObjectVisitor {
public:
    explicit CTranslationObjectVisitor(SfValue* object) : m_object(object) {}

    void Visit(const char* name, const MovieValue& value) override {
        // The local is handed over without a clear: any array it holds now belongs to m_object and
        // is deleted when SfValueClear walks that object. Clearing it here would leave the stored
        // member with a deleted array.
        SfValue member;
        ScaleformFromKitValue(value, &member);
        SfValueSetMember(m_object, name, member);
    }

private:
    SfValue* m_object;
};

}  // namespace

void ScaleformToKitValue(IMovieView* movie, const SfValue& sfValue, MovieValue* out) {
    MovieValueClear(out);
    switch (sfValue.type) {
        case SFVALUE_TYPE_NONE:
            // None becomes null, while ScaleformFromKitValue turns both undefined and null into
            // none. An undefined kit value that makes the round trip therefore comes back as null.
            out->type = MOVIE_VALUE_NULL;
            break;
        case SFVALUE_TYPE_BOOL:
            out->type = MOVIE_VALUE_BOOL;
            out->boolean = sfValue.boolean != 0;
            break;
        case SFVALUE_TYPE_NUMBER:
            out->type = MOVIE_VALUE_NUMBER;
            out->number = sfValue.number;
            break;
        case SFVALUE_TYPE_STRING:
            out->type = MOVIE_VALUE_STRING;
            out->string = sfValue.string;
            break;
        case SFVALUE_TYPE_OBJECT:
            ScaleformToKitObject(movie, sfValue, out);
            break;
        default:
            ASSERT_SWITCH_DEFAULT(sfValue.type);
            break;
    }
}

// The old content of outSfValue is overwritten without SfValueClear, unlike the target of
// ScaleformToKitValue, which is cleared first. Callers pass a value that owns no object.
void ScaleformFromKitValue(const MovieValue& value, SfValue* outSfValue) {
    ASSERT(outSfValue);
    if (!outSfValue)
        return;
    *outSfValue = SfValueNone();
    const EMovieValueType valueType = value.type;
    switch (valueType) {
        case MOVIE_VALUE_UNDEFINED:
        case MOVIE_VALUE_NULL:
            break;
        case MOVIE_VALUE_BOOL:
            *outSfValue = SfValueBool(value.boolean);
            break;
        case MOVIE_VALUE_NUMBER:
            *outSfValue = SfValueNumber(value.number);
            break;
        case MOVIE_VALUE_STRING:
            *outSfValue = SfValueString(value.string);
            break;
        case MOVIE_VALUE_OBJECT: {
            *outSfValue = SfValueObject();
            CTranslationObjectVisitor visitor(outSfValue);
            // A kit object value with a null pointer still yields an object, just one without
            // members.
            if (value.object)
                value.object->VisitMembers(&visitor);
            break;
        }
        default:
            ASSERT_SWITCH_DEFAULT(valueType);
            break;
    }
}

CScaleformKitValues::CScaleformKitValues(IMovieView* movie, const SfValue* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        MovieValue kitValue;
        ScaleformToKitValue(movie, values[i], &kitValue);
        // The local is not cleared after the add, since the destructor clears the stored values.
        // They stay usable as long as this holder lives, in the order of the input.
        m_values.Add(kitValue);
    }
}

CScaleformKitValues::~CScaleformKitValues() {
    for (MovieValue& value : m_values)
        MovieValueClear(&value);
}
