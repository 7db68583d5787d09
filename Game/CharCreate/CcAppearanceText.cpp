// Presets and the appearance text: "appearanceV0='v,v,...' armorColorV0='id,id,...'"
// with the 45 appearance values and the 59 x 4 dye colour ids.

#include "Game/CharCreate/CcContextInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentClasses.h"
#include "Services/Clipboard/Clipboard.h"

#include <algorithm>
#include <cstring>

namespace CharCreate {

namespace {

// Converts a character's appearance bytes and dye ids to one line of text and back, and applies
// presets, which are stored as such texts. Presets and imported texts both end in ApplyText, which
// parses into m_data->appearance and m_dyes, puts race and sex back, clamps values to the
// configuration and clears unknown dye ids. ChoosePreset must run before ApplyPreset, which uses
// the m_preset it leaves. Export goes the other way: FormatAppearanceText blanks the bytes the
// player cannot change, then CcAppearanceTextWrite prints the rest.
constexpr char16_t CC_APPEARANCE_MARK[] = u"appearanceV0='";
constexpr char16_t CC_DYE_MARK[] = u"armorColorV0='";
// Longest field that is kept; the buffer in CcReadField has one more place for the terminator.
constexpr uint32_t CC_FIELD_CHARS = 16;
constexpr uint32_t CC_OPTION_SLIDER = 2;
constexpr uint32_t CC_OPTION_COLOR = 0;

// Bytes the player may always change, whatever the configuration offers.
bool CcAppearanceAlwaysChangeable(uint32_t index) {
    return index <= 2 || index == 4 || index == 5 || (index >= 12 && index <= 17) || (index >= 27 && index <= 32) ||
           index == 44;
}

bool CcIsSeparator(char16_t c) {
    return c == u',' || c == u'\'';
}

// Reads the next field (at most 16 characters) and steps past its separator;
// false at the text's end.
bool CcReadField(const char16_t** cursor, uint32_t* value) {
    // At the text's end *value is left alone, so the caller's default stands. That is how missing
    // values keep their defaults.
    const char16_t* p = *cursor;
    if (!*p)
        return false;
    char16_t field[CC_FIELD_CHARS + 1];
    uint32_t length = 0;
    while (*p && !CcIsSeparator(*p) && length < CC_FIELD_CHARS)
        field[length++] = *p++;
    field[length] = 0;
    // Skips what did not fit into the field, so an overlong value cannot spill into the next one.
    while (*p && !CcIsSeparator(*p))
        ++p;
    if (*p)
        ++p;
    *value = StrToUnsigned(field);
    *cursor = p;
    return true;
}

// The text after the first "'" that follows the marker; null without one.
const char16_t* CcValuesAfter(const char16_t* text, const char16_t* marker) {
    // Both markers end in a quote, so the first quote found is the marker's own and the result
    // points at the first value.
    const char16_t* found = StrStr(text, marker);
    const char16_t* quote = found ? StrStr(found, u"'") : nullptr;
    return quote ? quote + 1 : nullptr;
}

// A null group is treated as empty. The visitor is called as an lvalue and never forwarded, since
// it runs once for each option.
template <class F>
void CcForEachGroupOption(const Content::ICharCreateConfigOptionGroup* group, F&& visit) {
    for (uint32_t index = 0; group && index < group->GetOptionCount(); ++index) {
        const Content::ICharCreateConfigOption* option = group->GetOption(index);
        ASSERTMSG(option, "option");
        if (option)
            visit(*option);
    }
}

// Every option of the groups the main groups' sub-menus reach; with
// mainOptions also the main groups' own options.
template <class F>
void CcForEachOption(const Content::ICharCreateConfigDef* config, bool mainOptions, F&& visit) {
    for (uint32_t index = 0; config && index < config->GetMainGroupCount(); ++index) {
        const Content::ICharCreateConfigOptionGroup* main = config->GetMainGroup(index);
        if (mainOptions)
            CcForEachGroupOption(main, visit);
        // Only one level is followed: sub-menus of the groups reached here are not entered.
        const Content::ICharCreateConfigSubMenu* subMenu = main ? main->GetSubMenu() : nullptr;
        for (uint32_t sub = 0; subMenu && sub < subMenu->GetOptionGroupCount(); ++sub)
            CcForEachGroupOption(subMenu->GetOptionGroup(sub), visit);
    }
}

// The highest value an option takes, or -1 when it sets no byte with a range.
int32_t CcOptionMaxValue(const Content::ICharCreateConfigOption& option) {
    if (option.GetType() == CC_OPTION_SLIDER) {
        const Content::ICharCreateConfigControlSlider* slider = option.GetCharCreateConfigControlSlider();
        // A slider with n increments has n + 1 positions, 0 to n, so n itself is the maximum. A
        // palette of 12 colours ends at index 11, hence the - 1 below. An empty palette gives -1,
        // no range.
        return slider ? std::max(slider->GetIncrements(), 0) : -1;
    }
    if (option.GetType() == CC_OPTION_COLOR) {
        const Content::ICharCreateConfigControlColor* color = option.GetCharCreateConfigControlColor();
        const Content::IColorPaletteDef* palette = color ? color->GetColorPalette() : nullptr;
        return palette && palette->GetColorCount() ? int32_t(palette->GetColorCount()) - 1 : -1;
    }
    return -1;
}

}  // namespace

// Returns false without touching the outputs when a marker is missing or the dye marker does not
// follow the appearance marker. When the dye list is too short it also returns false, but by then
// both outputs are filled, with 0 for the missing dyes.
bool CcAppearanceTextRead(const char16_t* text, uint8_t appearance[CHAR_APPEARANCES], CcDyes* dyes) {
    const char16_t* cursor = text ? CcValuesAfter(text, CC_APPEARANCE_MARK) : nullptr;
    const char16_t* dyeMark = cursor ? StrStr(cursor, CC_DYE_MARK) : nullptr;
    ASSERTMSG(dyeMark, "appearanceStr");
    if (!dyeMark) {
        LogMsg(LOG_SEVERITY_ERROR, "CharCreate: an appearance text without its two parts is ignored");
        return false;
    }
    bool complete = true;
    for (uint32_t index = 0; index < CHAR_APPEARANCES; ++index) {
        uint32_t value = CC_APPEARANCE_UNSET;
        // After the last value the cursor stands on the space before the dye marker, a distance of
        // 1; with an empty list it stands on the closing quote, a distance of 2. Reading on would
        // run into the dye part. A short appearance list therefore leaves the remaining bytes
        // unset and still counts as complete.
        if (dyeMark - cursor > 2)
            complete = CcReadField(&cursor, &value) && complete;
        appearance[index] = uint8_t(value);
    }
    // Starts again from the marker, so surplus appearance values are skipped and cannot shift the
    // dyes.
    cursor = CcValuesAfter(dyeMark, CC_DYE_MARK);
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        for (uint32_t channel = 0; channel < CC_DYE_CHANNELS; ++channel) {
            uint32_t value = 0;
            complete = CcReadField(&cursor, &value) && complete;
            (*dyes)[slot][channel] = value;
        }
    }
    ASSERTMSG(complete, "appearanceStr");
    if (!complete)
        LogMsg(LOG_SEVERITY_ERROR,
               "CharCreate: an appearance text ends early; the values it lacks keep their defaults");
    return complete;
}

// The layout must stay what CcAppearanceTextRead expects: commas only between values, and a quote
// and one space before the dye marker, which its distance check counts on.
void CcAppearanceTextWrite(const uint8_t appearance[CHAR_APPEARANCES], const CcDyes& dyes, char16_t* text,
                           uint32_t textChars) {
    uint32_t length = StrCopy(text, CC_APPEARANCE_MARK, textChars);
    const auto append = [&](const char16_t* format, uint32_t value) {
        // Once the buffer is full nothing more is written; without the check textChars - length
        // would wrap around to a huge size.
        if (length < textChars)
            length += StrPrintf(text + length, textChars - length, format, value);
    };
    for (uint32_t index = 0; index < CHAR_APPEARANCES; ++index)
        append(index ? u",%u" : u"%u", appearance[index]);
    if (length < textChars)
        length += StrCopy(text + length, u"' armorColorV0='", textChars - length);
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot)
        for (uint32_t channel = 0; channel < CC_DYE_CHANNELS; ++channel)
            append(slot || channel ? u",%u" : u"%u", dyes[slot][channel]);
    if (length < textChars)
        StrCopy(text + length, u"'", textChars - length);
}

bool CcAppearanceIsChangeable(const Content::ICharCreateConfigDef* config, uint32_t index) {
    if (CcAppearanceAlwaysChangeable(index))
        return true;
    bool changeable = false;
    // Passes false, so the main groups' own options do not count, only sliders reached through
    // sub-menus. CcAppearanceClamp passes true, because those options limit a value as well.
    CcForEachOption(config, false, [&](const Content::ICharCreateConfigOption& option) {
        if (option.GetType() != CC_OPTION_SLIDER)
            return;
        ASSERTMSG(option.GetCharCreateConfigControlSlider(), "slider");
        if (option.GetCharCreateConfigControlSlider() &&
            ConstCharAdjustmentTypeGetAppearance(option.GetAdjustmentType()) == index)
            changeable = true;
    });
    return changeable;
}

// Unset bytes stay unset, and options without a range or a matching byte are skipped. With a
// slider of 10 increments a value of 14 becomes 10. If several options set the same byte, the
// lowest maximum wins.
void CcAppearanceClamp(const Content::ICharCreateConfigDef* config, uint8_t appearance[CHAR_APPEARANCES]) {
    CcForEachOption(config, true, [&](const Content::ICharCreateConfigOption& option) {
        const uint32_t index = ConstCharAdjustmentTypeGetAppearance(option.GetAdjustmentType());
        const int32_t maxValue = CcOptionMaxValue(option);
        if (index >= CHAR_APPEARANCES || maxValue < 0 || appearance[index] == CC_APPEARANCE_UNSET ||
            appearance[index] <= maxValue)
            return;
        LogMsg(LOG_SEVERITY_ERROR, "CharCreate: appearance value %u of byte %u is above its option's %d; clamped",
               unsigned(appearance[index]), index, maxValue);
        // The cast loses nothing: this line is reached only when maxValue is below a byte's value.
        appearance[index] = uint8_t(maxValue);
    });
}

// --- Presets -------------------------------------------------------------------

void CContext::ChoosePreset() {
    m_preset = nullptr;
    const Content::ICharCreateConfigDef* config = ConstCharCreateConfigGet(GetRace(), GetSex());
    TFArray<const Content::ICharCreateConfigPreset*> presets;
    for (uint32_t index = 0; config && index < config->GetPresetCount(); ++index) {
        const Content::ICharCreateConfigPreset* preset = config->GetPreset(index);
        if (preset && preset->GetProfession() == m_data->profession)
            presets.Add(preset);
    }
    // The check also keeps the remainder from dividing by zero. With no preset for the profession
    // m_preset stays null.
    if (presets.Count())
        m_preset = presets[RandomGetUnsigned() % presets.Count()];
}

void CContext::ApplyPreset() {
    // Saved first because the memset clears the whole array, race and sex included. Without a
    // preset the other bytes stay 0.
    const uint8_t race = m_data->appearance[CHAR_APPEARANCE_RACE];
    const uint8_t sex = m_data->appearance[CHAR_APPEARANCE_SEX];
    std::memset(m_data->appearance, 0, CHAR_APPEARANCES);
    m_data->appearance[CHAR_APPEARANCE_RACE] = race;
    m_data->appearance[CHAR_APPEARANCE_SEX] = sex;
    if (m_preset)
        ApplyText(m_preset->GetData().m_str);
}

// Reads a text into the appearance and the dyes, keeping race and sex; the
// values are checked against the configuration and the content's colours.
void CContext::ApplyText(const char16_t* text) {
    // CcAppearanceTextRead overwrites all the bytes, so these two are kept aside. They must be
    // back in place before the clamp, which uses the configuration of this race and sex.
    const uint8_t race = m_data->appearance[CHAR_APPEARANCE_RACE];
    const uint8_t sex = m_data->appearance[CHAR_APPEARANCE_SEX];
    CcAppearanceTextRead(text, m_data->appearance, &m_dyes);
    // A text may leave race and sex to their default, the character's own.
    const uint8_t textRace = m_data->appearance[CHAR_APPEARANCE_RACE];
    const uint8_t textSex = m_data->appearance[CHAR_APPEARANCE_SEX];
    ASSERTMSG(textRace == race || textRace == CC_APPEARANCE_UNSET,
              "appearanceData[CHAR_APPEARANCE_RACE] == (byte)race");
    ASSERTMSG(textSex == sex || textSex == CC_APPEARANCE_UNSET, "appearanceData[CHAR_APPEARANCE_SEX] == (byte)sex");
    m_data->appearance[CHAR_APPEARANCE_RACE] = race;
    m_data->appearance[CHAR_APPEARANCE_SEX] = sex;
    CcAppearanceClamp(ConstCharCreateConfigGet(race, sex), m_data->appearance);
    for (uint32_t slot = 0; slot < CHAR_EQUIP_SLOTS; ++slot) {
        for (uint32_t& id : m_dyes[slot]) {
            // Id 0 means the armour's own colour and needs no lookup. An unknown id is set to 0
            // and so falls back to the same.
            if (!id || CcFindColor(id))
                continue;
            LogMsg(LOG_SEVERITY_ERROR,
                   "CharCreate: dye colour %u of slot %u is not in the content; the armour's own applies", id, slot);
            id = 0;
        }
    }
}

bool CContext::ImportAppearanceText(const char16_t* text) {
    if (!CheckData())
        return false;
    uint8_t appearance[CHAR_APPEARANCES];
    CcDyes dyes;
    // A trial run into local copies, so a refused text leaves the character as it was. Looking for
    // the markers first keeps text that is no appearance at all from raising the assert and log
    // line in CcAppearanceTextRead.
    if (!text || !StrStr(text, CC_APPEARANCE_MARK) || !StrStr(text, CC_DYE_MARK) ||
        !CcAppearanceTextRead(text, appearance, &dyes))
        return false;
    ApplyText(text);
    return true;
}

void CContext::FormatAppearanceText(char16_t* text, uint32_t textChars) {
    if (!textChars)
        return;
    // Set before CheckData so that a refusal leaves an empty string, which
    // CopyAppearanceToClipboard takes as nothing to copy.
    text[0] = 0;
    if (!CheckData())
        return;
    const Content::ICharCreateConfigDef* config = ConstCharCreateConfigGet(GetRace(), GetSex());
    uint8_t appearance[CHAR_APPEARANCES];
    // Works on a copy: the bytes the player cannot change are written as unset, while the
    // character's own data stays as it is.
    for (uint32_t index = 0; index < CHAR_APPEARANCES; ++index)
        appearance[index] =
            CcAppearanceIsChangeable(config, index) ? m_data->appearance[index] : uint8_t(CC_APPEARANCE_UNSET);
    CcAppearanceTextWrite(appearance, m_dyes, text, textChars);
}

void CContext::CopyAppearanceToClipboard() {
    char16_t text[CC_APPEARANCE_TEXT_CHARS];
    FormatAppearanceText(text, CC_APPEARANCE_TEXT_CHARS);
    // An empty text leaves the clipboard's present content in place.
    if (text[0])
        ClipboardSetText(text);
}

}  // namespace CharCreate
