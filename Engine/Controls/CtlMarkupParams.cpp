// The parameter series of a tag: names, values by kind, the unnamed value
// read again as a number.

#include "Engine/Controls/CtlMarkupInt.h"

#include "Core/Common/Assert.h"

namespace {

// The values index s_kindErrors, so both lists keep one order.
enum ECtlParamKind { CTL_KIND_HALIGN, CTL_KIND_VALIGN, CTL_KIND_COORDINATE, CTL_KIND_COLOR, CTL_KIND_STRING };

// Indexed by what CtlMarkupParseParamName yields, so the order is that of s_paramPairs: index 3,
// "color=", is CTL_KIND_COLOR and index 8, a bare "=", is CTL_KIND_STRING.
const ECtlParamKind s_paramKinds[TAG_PARAMS - 1] = {
    CTL_KIND_HALIGN, CTL_KIND_VALIGN,     CTL_KIND_COORDINATE, CTL_KIND_COLOR,  CTL_KIND_COORDINATE,
    CTL_KIND_COLOR,  CTL_KIND_COORDINATE, CTL_KIND_COORDINATE, CTL_KIND_STRING,
};

// The first two are null because both alignment kinds return before a line is looked up here.
const char* const s_kindErrors[] = {
    nullptr,
    nullptr,
    "CtlText::ConvertParamSeries() ERROR: Invalid coordinate format detected. Context: \"",
    "CtlText::ConvertParamSeries() ERROR: Invalid color detected. Context: \"",
    "CtlText::ConvertParamSeries() ERROR: Invalid string detected. Context: \"",
};

// An alignment token; one of the other axis (top or bottom for a horizontal
// alignment, left or right for a vertical one) fails with its own line.
const char16_t* CtlMarkupAlign(const char16_t* text, bool horizontal, uint32_t* align) {
    const char16_t* const start = text;
    if (!CtlMarkupParseAlign(&text, align)) {
        CtlMarkupLog(start, "CtlText::ConvertParamSeries() ERROR: Unknown alignment name detected. Context: \"");
        return nullptr;
    }
    // The field already holds the token by now, even one of the wrong axis; the null answer keeps
    // its bit in specifiedParams clear. A centre token belongs to neither group and passes for
    // both axes.
    const bool vertical = *align == CTL_ALIGN_TOP || *align == CTL_ALIGN_BOTTOM;
    const bool sideways = *align == CTL_ALIGN_LEFT || *align == CTL_ALIGN_RIGHT;
    if (horizontal && vertical) {
        CtlMarkupLog(start,
                     "CtlText::ConvertParamSeries() ERROR: A vertical alignment was detected where a horizontal "
                     "alignment was expected. Context: \"");
        return nullptr;
    }
    if (!horizontal && sideways) {
        CtlMarkupLog(start,
                     "CtlText::ConvertParamSeries() ERROR: A horizontal alignment was detected where a vertical "
                     "alignment was expected. Context: \"");
        return nullptr;
    }
    return text;
}

uint32_t* CtlMarkupColorField(TagParams* params, uint32_t index) {
    // s_paramKinds sends only indexes 3 and 5 here, so what is not the colour is the hover colour.
    return index == CTL_TAG_PARAM_COLOR ? &params->color : &params->hoverColor;
}

Vec2* CtlMarkupCoordinateField(TagParams* params, uint32_t index) {
    switch (index) {
        case CTL_TAG_PARAM_ART_SIZE:
            return &params->artSize;
        case CTL_TAG_PARAM_SIZE:
            return &params->size;
        case CTL_TAG_PARAM_VIEW_POS:
            return &params->viewPos;
        default:
            return &params->viewSize;
    }
}

// The value of parameter index into its field; the alignment parsers log
// their own lines, the others get their kind's line here.
const char16_t* CtlMarkupParamValue(const char16_t* text, uint32_t index, TagParams* params) {
    const ECtlParamKind kind = s_paramKinds[index];
    const char16_t* end = nullptr;
    switch (kind) {
        case CTL_KIND_HALIGN:
            return CtlMarkupAlign(text, true, &params->halign);
        case CTL_KIND_VALIGN:
            return CtlMarkupAlign(text, false, &params->valign);
        case CTL_KIND_COORDINATE:
            end = CtlMarkupCoordinate(text, CtlMarkupCoordinateField(params, index));
            break;
        case CTL_KIND_COLOR:
            end = CtlMarkupUnsigned(text, CtlMarkupColorField(params, index), true);
            break;
        case CTL_KIND_STRING:
            end = CtlMarkupString(text, &params->unnamedAsString);
            break;
    }
    if (!end)
        CtlMarkupLog(text, s_kindErrors[kind]);
    return end;
}

// The unnamed value as a number; bit 9 when the number is the whole value.
void CtlMarkupUnnamedNumber(TagParams* params) {
    // Without the bit the string has no elements, not even a 0, so there is nothing to read.
    if (!(params->specifiedParams & (1u << CTL_TAG_PARAM_UNNAMED)))
        return;
    const char16_t* const value = params->unnamedAsString.Ptr();
    const char16_t* const end = CtlMarkupUnsigned(value, &params->unnamedAsUnsigned, true);
    // "7" ends at the 0 and sets the bit. "7x" stops at the x: unnamedAsUnsigned holds 7 but the
    // bit stays clear, so the bit, not the number, tells whether the value was numeric.
    if (end && !*end)
        params->specifiedParams |= 1u << CTL_TAG_PARAM_UNNAMED_UNSIGNED;
}

}  // namespace

const char16_t* CtlMarkupParamSeries(const char16_t* tag, const char16_t* text, TagParams* params) {
    // Only these three members are reset; the others are written when their parameter is read, so
    // specifiedParams tells whether this tag gave them.
    params->specifiedParams = 0;
    params->unnamedAsString.Trim(0);
    params->unnamedAsUnsigned = 0xFFFFFFFF;
    for (;;) {
        while (CtlMarkupIsSpace(*text))
            ++text;
        if (!*text || *text == u'>')
            break;
        const char16_t* const name = text;
        uint32_t index = 0;
        if (!CtlMarkupParseParamName(&text, &index)) {
            CtlMarkupLog(name,
                         "CtlText::ConvertParamSeries() ERROR: Invalid parameter name detected. Context: \"");
            // name stands on a character that is neither white space, '>' nor 0, so this moves on
            // by at least one and the loop cannot stall.
            text = CtlMarkupSkipValue(name);
            continue;
        }
        ASSERT(index < TAG_PARAMS);
        // Checked before the value is parsed, because the parsers write to the field even when
        // they fail and would destroy the first value.
        if (params->specifiedParams & (1u << index)) {
            CtlMarkupLog(tag,
                         "CtlText::ConvertParamSeries() WARNING: Redundant tag parameter found and ignored. Full "
                         "Context: \"");
            text = CtlMarkupSkipValue(text);
            continue;
        }
        const char16_t* const end = CtlMarkupParamValue(text, index, params);
        if (!end) {
            // The bit stays clear, so a later parameter of the same name still counts, as in
            // "size=3,3 size=(1,1)".
            text = CtlMarkupSkipValue(text);
            continue;
        }
        params->specifiedParams |= 1u << index;
        // No space is needed before the next name. What a value leaves over is read as one, so
        // "color=12x" stores 12 and then logs an invalid name at the x.
        text = end;
    }
    CtlMarkupUnnamedNumber(params);
    return text;
}
