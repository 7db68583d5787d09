/*
 * Fills and stacks the five text lines of the info panel. OnCreate makes the lines; SetCharacter
 * fills them from a record and decides which of them show. The stored guild id ties the rest
 * together: StopListening and SetGuildLine look the guild up by it, and StackedChildren gives the
 * guild line a place only while it is non-zero. Guild notices come back through OnTagChanged and
 * OnGuildDestroyed. Restack then invalidates size and layout, and the two OnMsg handlers answer
 * both from the same list of children.
 */
#include "Game/Ui/Widgets/CharSelect/CharSelectInfo.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectInt.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectText.h"

#include <algorithm>
#include <cstring>

namespace Ui {

namespace {

constexpr uint32_t CHAR_SELECT_INFO_TEXT_COLOR = CharSelectColor(0, 0, 0, 255);
constexpr int32_t CHAR_SELECT_INFO_NAME_STYLE = 7;
constexpr int32_t CHAR_SELECT_INFO_LINE_STYLE = 11;
// Each line under the one before, at the left.
constexpr uint32_t CHAR_SELECT_INFO_PLACE =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;

// The guild name and the map name can share the first segment tag because they go into different
// texts; the bracketed guild tag takes the next one, s2 beside the name's s1.
constexpr uint32_t CHAR_SELECT_INFO_TAG_GUILD_NAME = TEXT_PARAM_SEGMENT1;
constexpr uint32_t CHAR_SELECT_INFO_TAG_GUILD_TAG = TEXT_PARAM_SEGMENT1 + 1;
constexpr uint32_t CHAR_SELECT_INFO_TAG_MAP_NAME = TEXT_PARAM_SEGMENT1;

constexpr const char16_t* CHAR_SELECT_RACE_WORDS[] = {u"Tiblet", u"Krevv", u"Human", u"Jotvar", u"Fernling"};
constexpr const char16_t* CHAR_SELECT_PROFESSION_WORDS[] = {
    u"Vizudovo", u"Warrior", u"Engineer", u"Ranger", u"Thief", u"Virozuzorida", u"Vemmaro", u"Necromancer",
};

// The children's codes in stacking order.
constexpr uint32_t CHAR_SELECT_INFO_ORDER[CHAR_SELECT_INFO_CHILDREN] = {
    CHAR_SELECT_INFO_CHILD_NAME, CHAR_SELECT_INFO_CHILD_LEVEL, CHAR_SELECT_INFO_CHILD_PROGRESS,
    CHAR_SELECT_INFO_CHILD_GUILD, CHAR_SELECT_INFO_CHILD_LOCATION,
};

void CharSelectInfoShow(uint32_t child, bool show) {
    if (child)
        FrameShow(child, show);
}

const char16_t* CharSelectInfoLevelText(const CharSelectSummary& summary) {
    return TextFormat(CHAR_SELECT_TEXT_LEVEL_LINE, TEXT_PARAM_NUMERIC1, CharSelectSummaryLevel(summary),
                      TEXT_PARAM_LITERAL1, CharSelectRaceWord(CharSelectSummaryRace(summary)),
                      TEXT_PARAM_LITERAL2, CharSelectProfessionWord(CharSelectSummaryProfession(summary)),
                      TEXT_PARAM_END);
}

const char16_t* CharSelectInfoProgressText(const CharSelectSummary& summary) {
    return TextFormat(CHAR_SELECT_TEXT_PROGRESS_LINE, TEXT_PARAM_NUMERIC1, CharSelectSummaryProgressPercent(summary),
                      TEXT_PARAM_END);
}

// The location line, or null when the map has no definition.
const char16_t* CharSelectInfoLocationText(const CharSelectSummary& summary) {
    // The name can be null even when the definition exists; it then becomes an empty literal, so
    // the line is still built.
    const Content::IMapDef* map = CharSelectMapDef(CharSelectSummaryMapId(summary));
    if (!map)
        return nullptr;
    const char16_t* name = map->GetMapName().m_str;
    return TextFormat(CHAR_SELECT_TEXT_LOCATION_LINE, CHAR_SELECT_INFO_TAG_MAP_NAME,
                      CharSelectLiteralText(name ? name : u""), TEXT_PARAM_END);
}

}  // namespace

// The race is the index itself: 2 gives Human. CHAR_SELECT_INFO_NO_RACE is 5, one past the table,
// so it gives the empty word.
const char16_t* CharSelectRaceWord(uint32_t race) {
    return race < std::size(CHAR_SELECT_RACE_WORDS) ? CHAR_SELECT_RACE_WORDS[race] : u"";
}

const char16_t* CharSelectProfessionWord(uint32_t profession) {
    // Professions count from 1 and the table from 0: profession 5 reads entry 4, Thief. The lower
    // bound keeps 0 from wrapping round to a huge index.
    return profession >= 1 && profession <= std::size(CHAR_SELECT_PROFESSION_WORDS)
               ? CHAR_SELECT_PROFESSION_WORDS[profession - 1]
               : u"";
}

// A guild holds a plain pointer to its listener, so the panel has to take itself off before it
// goes. The guild context must still be set at this point for the lookup to find the guild.
CCharSelectInfo::~CCharSelectInfo() {
    StopListening();
}

void CCharSelectInfo::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    for (uint32_t code : CHAR_SELECT_INFO_ORDER) {
        const int32_t style =
            code == CHAR_SELECT_INFO_CHILD_NAME ? CHAR_SELECT_INFO_NAME_STYLE : CHAR_SELECT_INFO_LINE_STYLE;
        CharSelectTextCreate(self, CHAR_SELECT_TEXT_STYLE, code, static_cast<ICtlTextNotify*>(this), style,
                             CHAR_SELECT_INFO_TEXT_COLOR);
    }
}

bool CCharSelectInfo::HasGuildId() const {
    return std::any_of(std::begin(m_guildId), std::end(m_guildId), [](uint8_t b) { return b != 0; });
}

// The guild is looked up by id each time instead of being kept as a pointer. The id is cleared
// even if the lookup finds nothing, and with a zero id a second call does nothing.
void CCharSelectInfo::StopListening() {
    if (!HasGuildId())
        return;
    if (GuildClient::IGuild* guild = GuildClient::GldCliFindGuild(GldCliContextGet(), m_guildId))
        guild->RemoveNotify(this);
    std::memset(m_guildId, 0, sizeof m_guildId);
}

// Hides everything first, then shows what the record supports. A null record returns right after
// that, leaving the guild id, the race and the listening as they were.
void CCharSelectInfo::SetCharacter(const GcCharacter* record) {
    for (uint32_t code : CHAR_SELECT_INFO_ORDER)
        CharSelectInfoShow(GetChildFrame(code), false);
    if (!record)
        return;
    char16_t name[GC_CHAR_NAME_CHARS];
    CharSelectRecordName(*record, name);
    const uint32_t nameChild = GetChildFrame(CHAR_SELECT_INFO_CHILD_NAME);
    if (nameChild) {
        // The character's name is set as raw text, while the other lines are coded texts built by
        // TextFormat.
        CtlTextSetRawText(nameChild, name);
        FrameShow(nameChild, true);
    }
    CharSelectSummary summary;
    // The name is already showing here, so a record whose summary fails to decode ends with the
    // name alone and the earlier guild still listened to.
    if (!CharSelectDecodeSummary(*record, &summary))
        return;
    // This must come before the new id is stored, since it finds the old guild through m_guildId.
    // It must also come before AddNotify: with the same guild in both records, a later removal
    // would drop the new registration.
    StopListening();
    GuildClient::IGuild* guild = nullptr;
    if (CharSelectSummaryHasGuild(summary)) {
        guild = GuildClient::GldCliFindGuild(GldCliContextGet(), CharSelectSummaryGuildId(summary));
        if (guild)
            guild->AddNotify(this);
    }
    // Stored even when the client doesn't know the guild: the line is then hidden but keeps its
    // place in the stack. SetGuildLine reads this id, so the copy has to precede that call.
    std::memcpy(m_guildId, CharSelectSummaryGuildId(summary), sizeof m_guildId);
    m_race = CharSelectSummaryRace(summary);

    const uint32_t level = GetChildFrame(CHAR_SELECT_INFO_CHILD_LEVEL);
    const uint32_t progress = GetChildFrame(CHAR_SELECT_INFO_CHILD_PROGRESS);
    const uint32_t location = GetChildFrame(CHAR_SELECT_INFO_CHILD_LOCATION);
    for (uint32_t child : {level, progress, location})
        CharSelectInfoShow(child, true);
    CharSelectInfoShow(GetChildFrame(CHAR_SELECT_INFO_CHILD_GUILD), guild != nullptr);
    if (level)
        CtlTextSetCodedText(level, CharSelectInfoLevelText(summary));
    if (progress)
        CtlTextSetCodedText(progress, CharSelectInfoProgressText(summary));
    if (guild)
        SetGuildLine();
    const char16_t* locationText = CharSelectInfoLocationText(summary);
    if (location && locationText)
        CtlTextSetCodedText(location, locationText);
    Restack();
}

// Needs a stored id and a guild the client can find. The tests after the asserts leave the line's
// text alone if execution gets past them.
void CCharSelectInfo::SetGuildLine() {
    ASSERTMSG(HasGuildId(), "m_guildGuid != Guid::ZERO");
    if (!HasGuildId())
        return;
    GuildClient::IGuild* guild = GuildClient::GldCliFindGuild(GldCliContextGet(), m_guildId);
    ASSERTMSG(guild, "guild");
    const uint32_t line = GetChildFrame(CHAR_SELECT_INFO_CHILD_GUILD);
    if (!guild || !line)
        return;
    // Joins three literals, so the tag IP becomes [IP], and passes the result as one segment of
    // the guild line.
    const char16_t* tag = CharSelectLiteralText(u"[");
    tag = TextConcat(tag, CHAR_SELECT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, guild->GetTag(), TEXT_PARAM_END);
    tag = TextConcat(tag, CHAR_SELECT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, u"]", TEXT_PARAM_END);
    CtlTextSetCodedText(line, TextFormat(CHAR_SELECT_TEXT_GUILD_LINE, CHAR_SELECT_INFO_TAG_GUILD_NAME,
                                         CharSelectLiteralText(guild->GetName()), CHAR_SELECT_INFO_TAG_GUILD_TAG,
                                         tag, TEXT_PARAM_END));
}

// The argument isn't needed: the panel follows one guild, which SetGuildLine finds again by the
// stored id.
void CCharSelectInfo::OnTagChanged(GuildClient::IGuild*) {
    SetGuildLine();
}

void CCharSelectInfo::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(HasGuildId(), "m_guildGuid != Guid::ZERO");
    if (guild)
        guild->RemoveNotify(this);
    // With the id cleared, a later StopListening returns at once, and the restack closes the gap:
    // the location moves up to the progress line.
    std::memset(m_guildId, 0, sizeof m_guildId);
    Restack();
}

// The guild line's place follows the stored id.
void CCharSelectInfo::Restack() {
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

// Fills the array from the front and returns how many entries are valid. Codes without a child
// frame are skipped, so callers must not read past the count.
uint32_t CCharSelectInfo::StackedChildren(uint32_t children[CHAR_SELECT_INFO_CHILDREN]) const {
    uint32_t count = 0;
    for (uint32_t code : CHAR_SELECT_INFO_ORDER) {
        if (code == CHAR_SELECT_INFO_CHILD_GUILD && !HasGuildId())
            continue;
        if (const uint32_t child = GetChildFrame(code))
            children[count++] = child;
    }
    return count;
}

void CCharSelectInfo::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    FrameRect area = {0, 0, msg->width, msg->height};
    uint32_t children[CHAR_SELECT_INFO_CHILDREN];
    const uint32_t count = StackedChildren(children);
    // Each call takes the placed line's height off the area, so the next line lands below it; the
    // order of the array is the order on screen.
    for (uint32_t i = 0; i < count; ++i)
        FrameSetMargins(children[i], CHAR_SELECT_INFO_PLACE, &area, nullptr);
}

void CCharSelectInfo::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    uint32_t children[CHAR_SELECT_INFO_CHILDREN];
    const uint32_t count = StackedChildren(children);
    float width = 0;
    float height = 0;
    // The lines lie one under another: the widest sets the width and the heights add up. This must
    // count the same children as the sizing handler, or the panel would not fit its stack.
    for (uint32_t i = 0; i < count; ++i) {
        const Vec2 size = FrameGetNativeSize(children[i]);
        width = std::max(width, size.x);
        height += size.y;
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

}  // namespace Ui

void CharSelectInfoProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCharSelectInfo::FrameProc(hdr, param, out);
}

uint32_t CharSelectInfoCreate(uint32_t parent) {
    return FrameCreate(parent, 0, Ui::CHAR_SELECT_INFO_CHILD_CODE, CharSelectInfoProc, nullptr);
}
