/*
 * Keeps one guild's emblem and turns the ids of a parsed entry into image and colour definitions.
 * App data passes from OnAppData to SetEmblemData, which asks the registered image source for
 * images and the content context for colours. Once all colours are found, the getters open up and
 * the owner is told.
 */
#include "Game/Guild/Cli/GldCliEmblem.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/GldCommon.h"

namespace {

// Not owned: whoever registers a source must replace it or set null before destroying it.
GuildClient::IEmblemImageSource* s_emblemImageSource = nullptr;

}  // namespace

void GldCliEmblemSetImageSource(GuildClient::IEmblemImageSource* source) {
    s_emblemImageSource = source;
}

GuildClient::IEmblemImageSource* GldCliEmblemGetImageSource() {
    return s_emblemImageSource;
}

namespace GuildClient {

const Content::IEmblemImage* CEmblem::GetBackground() const {
    ASSERTMSG(HasEmblem(), "HasEmblem()");
    return HasEmblem() ? m_background : nullptr;
}

const Content::IColorDef* const* CEmblem::GetColors() const {
    // A shared array of nulls, so a caller may index the result even without an emblem.
    static const Content::IColorDef* const s_none[GuildCommon::EMBLEM_COLORS] = {};
    ASSERTMSG(HasEmblem(), "HasEmblem()");
    return HasEmblem() ? m_colors : s_none;
}

uint32_t CEmblem::GetFlags() const {
    ASSERTMSG(HasEmblem(), "HasEmblem()");
    return HasEmblem() ? m_flags : 0;
}

const Content::IEmblemImage* CEmblem::GetForeground() const {
    ASSERTMSG(HasEmblem(), "HasEmblem()");
    return HasEmblem() ? m_foreground : nullptr;
}

void CEmblem::SetEmblemData(const GuildCommon::CEmblemEntry& entry) {
    IEmblemImageSource* source = s_emblemImageSource;
    m_background = source ? source->GetBackgroundImage(entry.backgroundId) : nullptr;
    m_foreground = source ? source->GetForegroundImage(entry.foregroundId) : nullptr;
    m_flags = entry.flags;
    const Content::CContext* content = CnContextGet();
    // Colours are collected locally first, so a failed lookup never leaves m_colors half replaced.
    const Content::IColorDef* colors[GuildCommon::EMBLEM_COLORS] = {};
    for (uint32_t index = 0; index < GuildCommon::EMBLEM_COLORS; ++index) {
        // Colour id 0 counts as missing without a lookup.
        colors[index] = content && entry.colorIds[index] ? content->GetColor(entry.colorIds[index]) : nullptr;
        if (!colors[index])
            return;
    }
    for (uint32_t index = 0; index < GuildCommon::EMBLEM_COLORS; ++index)
        m_colors[index] = colors[index];
    // Nothing clears this bit again, so a later entry with a missing colour leaves HasEmblem()
    // true.
    m_state |= EMBLEM_STATE_HAS_EMBLEM;
    m_owner->OnEmblemChanged();
}

void CEmblem::OnAppData(uint32_t key, const char* value) {
    GuildCommon::CEmblemEntry entry;
    if (key == GuildCommon::GUILD_APP_DATA_KEY_EMBLEM && value && *value && GldEmblemParse(value, &entry))
        SetEmblemData(entry);
}

}  // namespace GuildClient
