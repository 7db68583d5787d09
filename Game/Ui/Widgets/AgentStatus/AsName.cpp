/*
 * Builds, colours, measures and lays out the name plate of an agent: its name, guild or marker
 * line, level, title and icons. The frame registers with the agent's character, player or gadget
 * and with the marker context; their notifications, and a poll on each advance for values it
 * compares itself, lead to Refresh. Refresh gathers plain facts, has AgentStatusNameLook turn them
 * into a look, and pushes that into the child frames. Sizing and placing are separate passes that
 * must follow the same rules. In world mode the colours are also tinted and the children fade with
 * the agent's depth.
 */
#include "Game/Ui/Widgets/AgentStatus/AsName.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Confidence/Confidence.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t NAMEPLATE_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t NAMEPLATE_TEXT_FLAGS = FRAME_TEXT_BOTTOM;
constexpr int32_t NAMEPLATE_TITLE_TEXT_STYLE = 6;
constexpr uint32_t NAMEPLATE_ICON_SHADER = 4;
// Kind 3's own fade: full up to this depth, none from this plus the span.
constexpr uint32_t NAMEPLATE_FADE_KIND = 3;
// The fade falls in a line from 0.6 at depth 1000 to 0 at 1000 + 5500 = 6500.
constexpr float NAMEPLATE_FADE_START = 1000, NAMEPLATE_FADE_SPAN = 5500, NAMEPLATE_FADE_MAX = 0.6f;
// The grammar markers of the sexes 0 and 1.
constexpr uint32_t NAMEPLATE_SEX_MARKERS[2] = {NAMEPLATE_TEXT_SEX_0, NAMEPLATE_TEXT_SEX_1};
// The texts that fade with distance in world mode, and the icons.
constexpr uint32_t NAMEPLATE_FADED_TEXTS[] = {NAMEPLATE_CHILD_NAME, NAMEPLATE_CHILD_GUILD_LINE, NAMEPLATE_CHILD_LEVEL,
                                              NAMEPLATE_CHILD_TITLE};
// The player flag is not listed, so it keeps its look at any depth. SetUpImage matches this: it
// gives the icon shader only to the two images named here.
constexpr uint32_t NAMEPLATE_FADED_ICONS[] = {NAMEPLATE_CHILD_EMBLEM, NAMEPLATE_CHILD_SIDEKICK};
// The icons right of the name, right to left.
constexpr uint32_t NAMEPLATE_ROW_ICONS[] = {NAMEPLATE_CHILD_PLAYER_FLAG, NAMEPLATE_CHILD_SIDEKICK,
                                            NAMEPLATE_CHILD_LEVEL};
const char16_t NAMEPLATE_LFG_LITERAL[] = u"\\[LFG\\] ";

// The alpha byte is fixed at 0xFF, so the colours are opaque: (255, 187, 102) becomes 0xFFFFBB66.
constexpr uint32_t AsNameRgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// Turns a lower left corner and a size into the two corners of a rectangle.
FrameRect AsNameRectAt(float x, float y, Vec2 size) { return {x, y, x + size.x, y + size.y}; }

}  // namespace

uint32_t AgentStatusNameKindColor(uint32_t attitude) {
    switch (attitude) {
        case 0:
        case 9: return AsNameRgb(240, 240, 240);
        case 1: return AsNameRgb(255, 0, 255);
        case 2: return AsNameRgb(255, 187, 102);
        case 3: return AsNameRgb(32, 153, 242);
        case 4: return AsNameRgb(6, 217, 174);
        case 5:
        case 6: return AsNameRgb(80, 224, 80);
        case 7: return AsNameRgb(233, 80, 80);
        case 8: return AsNameRgb(241, 230, 48);
        // An unknown value asserts but still yields a usable colour, the same one as 8.
        default: ASSERT_SWITCH_DEFAULT(attitude); return AsNameRgb(241, 230, 48);
    }
}

// Kinds other than 3 get 0. For kind 3, a depth of 3750 is 2750 / 5500 = 0.5 of the way, so the
// result is 0.6 * 0.5 = 0.3. The clamp keeps depths below 1000 at 0.6 and depths past 6500 at 0.
float AgentStatusNameDistanceFade(uint32_t kind, float depth) {
    if (kind != NAMEPLATE_FADE_KIND)
        return 0;
    return NAMEPLATE_FADE_MAX * (1 - std::clamp((depth - NAMEPLATE_FADE_START) / NAMEPLATE_FADE_SPAN, 0.0f, 1.0f));
}

// Depends on nothing but its arguments and the text and confidence lookups, so the rules for what
// a plate shows can be tested without a frame. The compact style drops the group prefix, the
// second line, the emblem, the flag and the title, but keeps name and level.
NamePlateLook AgentStatusNameLook(const NamePlateFacts& facts, uint32_t style) {
    const bool compact = (style & NAMEPLATE_STYLE_COMPACT) != 0;
    NamePlateLook look = {};
    look.nameColor = AgentStatusNameKindColor(facts.kind);
    look.levelColor = ConfidenceGetColor(facts.confidence);
    // A level of 0 means that there is none to show. The compact style shows the level even
    // without the level style bit, and a character that suppresses its level overrides both.
    look.showLevel = facts.level && (compact || (style & NAMEPLATE_STYLE_LEVEL)) && !facts.suppressesLevel;

    // Built up from left to right: the group prefix, then the display name, then the sex marker.
    // Each step adds to the result of the one before, so their order is the order in the text.
    const char16_t* name = TextFormat(NAMEPLATE_TEXT_EMPTY, TEXT_PARAM_END);
    if (!compact && facts.playerCharacter && facts.lookingForGroup)
        name = TextConcat(name, NAMEPLATE_TEXT_LFG, TEXT_PARAM_LITERAL1, NAMEPLATE_LFG_LITERAL, TEXT_PARAM_END);
    if (facts.displayName && facts.displayName[0])
        name = TextConcatCoded(name, facts.displayName);
    // A sex past the two (a creature of none) takes no marker.
    if (facts.character && facts.sex < 2)
        name = TextConcatId(name, NAMEPLATE_SEX_MARKERS[facts.sex]);
    look.name = name;

    const char16_t* line = TextFormat(NAMEPLATE_TEXT_EMPTY, TEXT_PARAM_END);
    // A guild name wins over a marker name. The emblem is decided only in the guild branch, so a
    // plate with a marker line never shows one.
    if (!compact && facts.guildName) {
        line = TextFormat(NAMEPLATE_TEXT_GUILD, TEXT_PARAM_SEGMENT1, facts.guildName, TEXT_PARAM_END);
        look.showEmblem = facts.hasEmblem;
    } else if (!compact && facts.markerName && facts.markerName[0]) {
        line = facts.markerName;
    }
    look.line = line;

    look.level = look.showLevel ? TextFormat(NAMEPLATE_TEXT_LEVEL, TEXT_PARAM_NUMERIC1, facts.level, TEXT_PARAM_END)
                                : TextFormat(NAMEPLATE_TEXT_EMPTY, TEXT_PARAM_END);
    look.title = facts.titleText ? TextFormat(facts.titleText, TEXT_PARAM_END)
                                 : TextFormat(NAMEPLATE_TEXT_EMPTY, TEXT_PARAM_END);
    // The sidekick icon belongs to the level: when the level is hidden, for whatever reason, the
    // icon is hidden too. States from NAMEPLATE_SIDEKICK_NONE upwards show no icon; below that, 0
    // picks the down art and the others the up art.
    look.showSidekick = look.showLevel && facts.sidekickState < NAMEPLATE_SIDEKICK_NONE;
    if (look.showSidekick)
        look.sidekickArt = facts.sidekickState == 0 ? NAMEPLATE_ART_SIDEKICK_DOWN : NAMEPLATE_ART_SIDEKICK_UP;
    look.showFlag = !compact && facts.playerFlag;
    look.showTitle = !compact && (style & NAMEPLATE_STYLE_TITLE);
    return look;
}

NamePlateBlock AgentStatusNameArrange(float width, float bottom, Vec2 name, Vec2 line, Vec2 emblem, bool emblemShown) {
    NamePlateBlock block = {};
    block.name = AsNameRectAt(0, bottom, name);
    if (emblemShown) {
        block.emblem = AsNameRectAt(name.x + NAMEPLATE_EMBLEM_GAP, bottom, emblem);
        return block;
    }
    if (width >= name.x + NAMEPLATE_LINE_GAP + line.x) {
        block.line = AsNameRectAt(name.x + NAMEPLATE_LINE_GAP, bottom, line);
        return block;
    }
    block.line = AsNameRectAt(0, bottom, line);
    block.name = AsNameRectAt(0, bottom + line.y, name);
    return block;
}

Vec2 AgentStatusNameBlockSize(float available, Vec2 name, Vec2 line, Vec2 emblem, bool emblemShown) {
    if (emblemShown)
        return {name.x + NAMEPLATE_EMBLEM_GAP + emblem.x, std::max(name.y, emblem.y)};
    if (available >= name.x + NAMEPLATE_LINE_GAP + line.x)
        return {name.x + NAMEPLATE_LINE_GAP + line.x, std::max(name.y, line.y)};
    return {std::max(name.x, line.x), name.y + line.y};
}

namespace Ui::AgentStatus {

class CNameFrame final : public TCtlInstance<CNameFrame>,
                         public CharClient::ICharacterNotify,
                         public CharClient::IPlayerNotify,
                         public MarkerClient::IMarkerNotify,
                         public GadgetClient::IGadgetNotify {
public:
    // The notifiers hold this object by pointer, so it must leave each of them before it goes, the
    // marker context included.
    ~CNameFrame() {
        Unregister();
        if (m_markerContext)
            m_markerContext->RemoveNotify(this);
    }

    void OnCreate(const void*) {
        CreateChildren();
        Refresh();
        ASSERTMSG(!m_markerContext, "!m_markerContext");
        // Guards against registering twice. The context can be missing, in which case the plate
        // works without marker names.
        if (!m_markerContext) {
            m_markerContext = MkrCliContextGet();
            if (m_markerContext)
                m_markerContext->AddNotify(this);
        }
        // The advance message drives both the change detection and the distance fade; without this
        // registration neither would run.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
            case AGENT_STATUS_NAME_MSG_SET_AGENT: SetAgent(static_cast<IAgent*>(param)); return;
            default:
                AgentStatusAssertUnknownMsg(hdr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        // The layout works in the frame's own coordinates, so its rectangle starts at 0, 0
        // whatever the frame's position.
        if (const auto* sized = static_cast<const FrameSizedMsg*>(param))
            Layout({0, 0, sized->width, sized->height});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        if (!msg || !msg->answer)
            return;
        // The answer depends on which children are shown, so Refresh invalidates the native size
        // after it has changed them.
        const Vec2 size = NativeSize({msg->maxWidth, msg->maxHeight});
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        // Changes come first: the fade uses the kind cached by Refresh, so a new attitude takes
        // effect in the same advance.
        DetectChanges();
        if (IsWorld())
            ApplyDistanceFade();
    }

    // ICharacterNotify.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        // Drops the registrations and the pointers to the character along with the agent, so
        // nothing here refers to it afterwards.
        SetAgent(nullptr);
    }
    void OnNameChanged(CharClient::CCharacter* character) override {
        ASSERTMSG(m_agent.Get() && character && m_agent.Get()->GetAgentId() == character->GetAgentId(),
                  "m_agent && character && (m_agent->GetAgentId() == character->GetAgentId())");
        Refresh();
    }

    // IPlayerNotify.
    void OnPlayerDestroyed(CharClient::IPlayer* player) override {
        ASSERTMSG(player == m_registeredPlayer, "player == m_registeredPlayer");
        if (m_registeredPlayer)
            m_registeredPlayer->RemoveNotify(this);
        // Must come before m_registeredPlayer is cleared, as the two are compared. A character
        // without an owner has the same player in both, and then both pointers have to go.
        if (m_player == m_registeredPlayer)
            m_player = nullptr;
        m_registeredPlayer = nullptr;
    }
    void OnGuildChanged(CharClient::IPlayer* player, const CharClient::PlayerGuid*) override { PlayerChanged(player); }
    void OnLfgChanged(CharClient::IPlayer* player, uint32_t, uint32_t) override { PlayerChanged(player); }
    void OnTitleChanged(CharClient::IPlayer* player, uint32_t) override { PlayerChanged(player); }
    void OnPlayerFlag20Changed(CharClient::IPlayer* player, uint32_t) override { PlayerChanged(player); }

    // IMarkerNotify.
    void OnMarkerContextDestroyed() override {
        ASSERTMSG(m_markerContext, "m_markerContext");
        // Once this is null the destructor no longer calls RemoveNotify on a context that is gone,
        // and MarkerNameOf answers null.
        m_markerContext = nullptr;
    }
    void OnMarkerUpdate3(MarkerClient::IMarker* marker) override { MarkerChanged(marker); }
    void OnMarkerUpdate6(MarkerClient::IMarker* marker) override { MarkerChanged(marker); }

    // IGadgetNotify.
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override {
        IAgent* gadgetAgent = gadget ? gadget->GetAgent() : nullptr;
        ASSERTMSG(m_agent.Get() && gadgetAgent && m_agent.Get()->GetAgentId() == gadgetAgent->GetAgentId(),
                  "m_agent && gadget && (m_agent->GetAgentId() == gadget->GetAgent()->GetAgentId())");
        // For an attack target this is the gadget that owns it, whose agent took the target's
        // place in m_agent.
        SetAgent(nullptr);
    }

private:
    bool IsWorld() const { return FrameTestStyles(ThisFrame(), NAMEPLATE_STYLE_WORLD) != 0; }
    uint32_t Style() const {
        return FrameTestStyles(ThisFrame(), NAMEPLATE_STYLE_WORLD | NAMEPLATE_STYLE_LEVEL | NAMEPLATE_STYLE_TITLE |
                                                NAMEPLATE_STYLE_COMPACT);
    }

    // The loop index serves as the child code by which GetChildFrame finds the child later. The
    // choice between image and text here must match the interface the other methods ask for on
    // that code. A child that can't be created is skipped, and later uses check for it.
    void CreateChildren() {
        for (uint32_t code = 0; code < NAMEPLATE_CHILDREN; ++code) {
            const bool image = code == NAMEPLATE_CHILD_PLAYER_FLAG || code == NAMEPLATE_CHILD_SIDEKICK ||
                               code == NAMEPLATE_CHILD_EMBLEM;
            const uint32_t child =
                FrameCreate(ThisFrame(), NAMEPLATE_CHILD_STYLE, code, image ? SimpleImageFrameProc : CtlTextFrameProc,
                            nullptr);
            if (!child)
                continue;
            if (image)
                SetUpImage(code, child);
            else if (code == NAMEPLATE_CHILD_TITLE)
                SetUpTitle(child);
            else
                CtlInstanceFromFrame<ICtlText>(child)->SetTextFlags(NAMEPLATE_TEXT_FLAGS);
        }
    }
    static void SetUpImage(uint32_t code, uint32_t child) {
        auto* image = CtlInstanceFromFrame<ISimpleImageFrame>(child);
        if (!image)
            return;
        const Vec2 size = code == NAMEPLATE_CHILD_EMBLEM ? NAMEPLATE_EMBLEM_SIZE : NAMEPLATE_ICON_SIZE;
        const float artSize[2] = {size.x, size.y};
        // The flag's art never changes, so it is set once here and the method returns before the
        // shader. The other images start without art; the sidekick's is chosen in Refresh.
        if (code == NAMEPLATE_CHILD_PLAYER_FLAG) {
            image->SetImageFull(CUiArtName(NAMEPLATE_ART_PLAYER_FLAG).Get(), artSize);
            return;
        }
        image->SetImageFull(nullptr, artSize);
        image->SetShader(NAMEPLATE_ICON_SHADER);
    }
    // The title has its own text style and is the one text that does not get NAMEPLATE_TEXT_FLAGS.
    static void SetUpTitle(uint32_t child) {
        ICtlText* title = CtlInstanceFromFrame<ICtlText>(child);
        if (!title)
            return;
        title->SetStyle(NAMEPLATE_TITLE_TEXT_STYLE);
        title->SetTextColor(NAMEPLATE_TITLE_COLOR);
    }

    // --- The agent and its notifiers ---

    void SetAgent(IAgent* agent) {
        // An agent that went without telling leaves its notifiers to forget.
        const bool registered = m_character || m_gadget || m_registeredPlayer;
        // Setting the same live agent again does nothing. Null over null is let through while a
        // registration remains: the reference can already read null when OnCharacterDestroyed or
        // OnGadgetDestroyed arrives, and Unregister must still run then.
        if (agent == m_agent.Get() && (agent || !registered))
            return;
        // The old notifiers are left before the new agent is registered, because Register
        // overwrites the pointers needed to leave them.
        Unregister();
        m_agent.Set(agent);
        // Unregister leaves this pointer alone, so it is cleared here; an agent without a player
        // would otherwise keep the title and flag of the last one.
        m_player = nullptr;
        m_registeredPlayer = nullptr;
        if (agent)
            Register(agent);
        // Refresh first, since the fade reads the kind that it caches. Fading at once spares a new
        // agent from showing with the old one's depth until the next advance.
        Refresh();
        if (IsWorld())
            ApplyDistanceFade();
    }

    void Register(IAgent* agent) {
        switch (agent->GetType()) {
            case AGENT_TYPE_CHAR: RegisterCharacter(agent); return;
            case AGENT_TYPE_GADGET: RegisterGadget(GdCliGadgetOf(agent)); return;
            case AGENT_TYPE_GADGET_ATTACK_TARGET: RegisterAttackTarget(agent); return;
            // Other agent types register nowhere. Their plate is kept up by polling and by the
            // marker notifications.
            default: return;
        }
    }
    void RegisterCharacter(IAgent* agent) {
        CharClient::CCharacter* character = AgentStatusCharacterOf(agent);
        ASSERTMSG(character, "character");
        if (!character)
            return;
        m_character = character;
        character->AddNotify(this);
        m_player = character->GetPlayer();
        const CharClient::CCharacter* owner = character->GetOwner();
        CharClient::IPlayer* ownerPlayer = owner ? owner->GetPlayer() : nullptr;
        // For an owned character, such as a pet, it is the owner's player whose changes matter,
        // for instance its guild. Without an owner, or with an owner that has no player, the
        // character's own player is registered.
        m_registeredPlayer = ownerPlayer ? ownerPlayer : m_player;
        if (m_registeredPlayer)
            m_registeredPlayer->AddNotify(this);
    }
    void RegisterGadget(GadgetClient::IGadget* gadget) {
        ASSERTMSG(gadget, "gadget");
        if (!gadget)
            return;
        m_gadget = gadget;
        gadget->AddNotify(this);
    }
    // An attack target shows its gadget; without one the plate has no agent.
    void RegisterAttackTarget(IAgent* agent) {
        GadgetClient::IGadgetAttackTarget* attackTarget = GdCliAttackTargetOf(agent);
        ASSERTMSG(attackTarget, "attackTarget");
        GadgetClient::IGadget* gadget = attackTarget ? attackTarget->GetOwner() : nullptr;
        IAgent* gadgetAgent = gadget ? gadget->GetAgent() : nullptr;
        // The reference moves from the target to its gadget, so the rest of the class deals with
        // an ordinary gadget. Setting the same target again therefore does not match m_agent, and
        // registers afresh.
        m_agent.Set(gadgetAgent);
        if (gadgetAgent)
            RegisterGadget(gadget);
    }

    // Registered player, character, gadget.
    void Unregister() {
        // The pointers are cleared whether or not they were set, so a second call does nothing.
        // The marker context is not part of this: it stays registered through changes of agent.
        if (m_registeredPlayer)
            m_registeredPlayer->RemoveNotify(this);
        m_registeredPlayer = nullptr;
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = nullptr;
        if (m_gadget)
            m_gadget->RemoveNotify(this);
        m_gadget = nullptr;
    }

    void PlayerChanged(CharClient::IPlayer* player) {
        ASSERTMSG(player == m_registeredPlayer, "player == m_registeredPlayer");
        Refresh();
    }
    void MarkerChanged(MarkerClient::IMarker* marker) {
        IAgent* agent = m_agent.Get();
        // The marker context tells of markers of other agents too, so the id picks out the ones
        // for this plate.
        if (agent && marker && marker->GetAgentId() == agent->GetAgentId())
            Refresh();
    }

    // --- What the plate shows ---

    // The inputs change detection compares.
    struct Inputs {
        // Only values that are polled belong here. Names, guild, title and flag are left out, as
        // their changes arrive as notifications that call Refresh directly.
        uint32_t kind, confidence, level, sidekickState;
    };
    Inputs ReadInputs() const {
        // The answer when there is no agent, and the same values that m_cached starts with. Later
        // steps replace only what the agent really has: a gadget keeps the kind and level given
        // here.
        Inputs inputs = {NAMEPLATE_KIND_NOT_CHARACTER, NAMEPLATE_CONFIDENCE_NONE, 0, NAMEPLATE_SIDEKICK_NONE};
        IAgent* agent = m_agent.Get();
        if (!agent)
            return inputs;
        const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
        if (controlled)
            inputs.confidence = controlled->GetConfidenceToward(agent);
        if (const CharClient::CCharacter* character = CharacterShown()) {
            inputs.kind = character->GetVisibleAttitude();
            const CharClient::CCoreStats* stats = character->GetCoreStats();
            // A hidden level and missing stats both read as 0, which AgentStatusNameLook takes as
            // no level to show.
            inputs.level = stats && !character->IsLevelHidden() ? stats->GetEffectiveLevel() : 0;
        }
        // Read from the character's own player, not from the registered one, so an owned creature
        // doesn't take on its owner's sidekick state.
        if (m_player && m_player->GetSidekickMgr()->IsSidekicked())
            inputs.sidekickState = m_player->GetSidekickMgr()->GetSidekickState();
        return inputs;
    }
    const CharClient::CCharacter* CharacterShown() const {
        IAgent* agent = m_agent.Get();
        // The type is checked before the character is looked up, so gadgets and other agents give
        // null.
        return agent && agent->GetType() == AGENT_TYPE_CHAR ? AgentStatusCharacterOf(agent) : nullptr;
    }

    // Adds to the polled inputs what is only needed for drawing. The inputs are passed in rather
    // than read again, so that the look and m_cached come from the same reading.
    NamePlateFacts ReadFacts(const Inputs& inputs) const {
        NamePlateFacts facts = {};
        facts.kind = inputs.kind;
        facts.confidence = inputs.confidence;
        facts.level = inputs.level;
        facts.sidekickState = inputs.sidekickState;
        IAgent* agent = m_agent.Get();
        AgentView::IAvBase* visual = AgentViewFindAvAgent(agent);
        facts.displayName = visual ? visual->GetDisplayName() : nullptr;
        if (const CharClient::CCharacter* character = CharacterShown()) {
            facts.character = true;
            facts.playerCharacter = character->IsPlayer();
            facts.suppressesLevel = character->SuppressesLevel();
            const CharClient::CCoreStats* stats = character->GetCoreStats();
            facts.sex = stats ? stats->GetSex() : NAMEPLATE_SEX_NONE;
            // Asks the registered player, which may be the owner's. The prefix still appears on
            // player characters only, as AgentStatusNameLook tests that as well.
            facts.lookingForGroup = m_registeredPlayer && m_registeredPlayer->IsLookingForGroup();
        }
        GuildClient::IGuild* guild = GuildOf(agent);
        facts.guildName = guild ? guild->GetName() : nullptr;
        // Guild emblems come with the guild client's emblem data.
        facts.hasEmblem = false;
        facts.markerName = MarkerNameOf(agent);
        // Title and flag come from the character's own player, unlike the guild, which follows the
        // owner.
        facts.titleText = TitleTextOf(m_player);
        facts.playerFlag = m_player && m_player->HasPlayerFlag20();
        return facts;
    }

    // The guild of the player of the character's owner (or its own), or
    // the guild whose id a gadget holds.
    GuildClient::IGuild* GuildOf(IAgent* agent) const {
        if (const CharClient::CCharacter* character = CharacterShown()) {
            const CharClient::CCharacter* owner = character->GetOwner();
            CharClient::IPlayer* player = (owner ? owner : character)->GetPlayer();
            return player ? player->GetGuild() : nullptr;
        }
        // An attack target passes this test too, because m_agent then holds its gadget's agent.
        if (!agent || agent->GetType() != AGENT_TYPE_GADGET || !m_gadget)
            return nullptr;
        // The gadget's tag names the guild whose emblem it shows.
        const GadgetClient::GadgetTag& guildId = m_gadget->GetTag();
        const bool none = std::all_of(guildId.begin(), guildId.end(), [](uint8_t b) { return b == 0; });
        GuildClient::IContext* guilds = GldCliContextGet();
        return none || !guilds ? nullptr : GuildClient::GldCliFindGuild(guilds, guildId.data());
    }
    const char16_t* MarkerNameOf(const IAgent* agent) const {
        MarkerClient::IMarker* marker = agent && m_markerContext ? m_markerContext->GetAgentMarker(agent->GetAgentId())
                                                                 : nullptr;
        const MarkerClient::IMarkerDef* def = marker ? marker->GetMarkerDef() : nullptr;
        return MarkerClient::MkrCliDefHasNamePlate(def) ? def->GetNameText() : nullptr;
    }
    static uint32_t TitleTextOf(CharClient::IPlayer* player) {
        // Title id 0 means no title; each later lookup that finds nothing also leads to 0, which
        // gives an empty title text.
        const uint32_t titleId = player ? player->GetTitle() : 0;
        const Content::CContext* content = titleId ? CnContextGet() : nullptr;
        const Content::ITitleDef* title = content ? content->GetTitle(titleId) : nullptr;
        return title ? title->GetTextTitle() : 0;
    }

    void Refresh() {
        // Without an agent there is nothing to read, and the children keep what they last showed.
        if (!m_agent.Get())
            return;
        const Inputs inputs = ReadInputs();
        const FloaterTint tint = FloaterTintCurrent();
        // Cached together with the tint before drawing, so DetectChanges compares against what the
        // plate shows. Without this, a single change would cause a refresh on each later advance.
        m_cached = inputs;
        m_cachedTintHash = PostProcTintHash(tint);
        const NamePlateLook look = AgentStatusNameLook(ReadFacts(inputs), Style());
        const bool world = IsWorld();
        // Only a plate in the world takes the scene's tint; elsewhere the plain colours are used.
        // The title keeps its fixed colour in both cases.
        const uint32_t nameColor = world ? FloaterTintColor(look.nameColor, tint) : look.nameColor;
        const uint32_t levelColor = world ? FloaterTintColor(look.levelColor, tint) : look.levelColor;
        SetText(NAMEPLATE_CHILD_NAME, look.name, nameColor);
        SetText(NAMEPLATE_CHILD_GUILD_LINE, look.line, nameColor);
        Show(NAMEPLATE_CHILD_EMBLEM, look.showEmblem);
        // Emblem and line take turns in the same place. Layout and NativeSize rely on this and ask
        // only whether the emblem is shown.
        Show(NAMEPLATE_CHILD_GUILD_LINE, !look.showEmblem);
        SetText(NAMEPLATE_CHILD_LEVEL, look.level, levelColor);
        SetText(NAMEPLATE_CHILD_TITLE, look.title, NAMEPLATE_TITLE_COLOR);
        if (look.showSidekick)
            if (auto* icon = CtlInstanceFromFrame<ISimpleImageFrame>(GetChildFrame(NAMEPLATE_CHILD_SIDEKICK)))
                icon->SetImageName(CUiArtName(look.sidekickArt).Get());
        Show(NAMEPLATE_CHILD_SIDEKICK, look.showSidekick);
        Show(NAMEPLATE_CHILD_PLAYER_FLAG, look.showFlag);
        Show(NAMEPLATE_CHILD_TITLE, look.showTitle);
        Show(NAMEPLATE_CHILD_LEVEL, look.showLevel);
        // New texts and newly shown or hidden children can change the wanted size as well as the
        // places inside it, so both are marked stale.
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }
    void SetText(uint32_t code, const std::u16string& coded, uint32_t color) const {
        ICtlText* text = CtlInstanceFromFrame<ICtlText>(GetChildFrame(code));
        if (!text)
            return;
        text->SetTextColor(color);
        text->SetCodedText(coded.c_str());
    }
    void Show(uint32_t code, bool shown) const {
        if (const uint32_t child = GetChildFrame(code))
            FrameShow(child, shown);
    }
    bool IsShown(uint32_t code) const {
        const uint32_t child = GetChildFrame(code);
        // A child that could not be created counts as hidden, so the sizing and layout skip it.
        return child && FrameIsShown(child);
    }

    void DetectChanges() {
        if (!m_agent.Get())
            return;
        const Inputs inputs = ReadInputs();
        if (inputs.sidekickState != m_cached.sidekickState) {
            FrameInvalidateNativeSize(ThisFrame());
            Refresh();
            return;
        }
        const bool changed =
            inputs.kind != m_cached.kind || inputs.confidence != m_cached.confidence || inputs.level != m_cached.level;
        // The tint is compared only in world mode, the only mode where Refresh uses it; elsewhere
        // a change of tint causes no work.
        if (changed || (IsWorld() && PostProcTintHash(FloaterTintCurrent()) != m_cachedTintHash))
            Refresh();
    }

    // Texts and icons fade and scale with the depth of the agent.
    void ApplyDistanceFade() {
        IAgent* agent = m_agent.Get();
        // These zeros are what the children receive when there is no agent: depth 0, no shader and
        // a zero constant, which takes back the fade of the previous one.
        Vec4 params = {0, 0, 0, 0};
        float depth = 0;
        MaterialShaderInfo shader = {};
        if (agent) {
            shader = UiMaterialCache()->GetShaderInfo(FLOATER_SHADER_DEPTH_FADE);
            depth = FloaterDepthOf(agent->GetPosition());
            // The last argument is the extra fade, which is not zero only for kind 3 nearer than
            // 6500.
            params = UiMaterialCacheDistanceFade(depth, FLOATER_FADE_NEAR, FLOATER_FADE_FAR,
                                                 AgentStatusNameDistanceFade(m_cached.kind, depth));
        }
        const float constant[4] = {params.x, params.y, params.z, params.w};
        for (const uint32_t code : NAMEPLATE_FADED_TEXTS) {
            const uint32_t child = GetChildFrame(code);
            if (!child)
                continue;
            CtlTextSetScalar(child, depth);
            // The byte count is forced to 0 when there is no shader data, so a null pointer never
            // goes along with a size.
            CtlTextSetMaterial(child, shader.data, shader.data ? shader.bytes : 0, constant);
        }
        for (const uint32_t code : NAMEPLATE_FADED_ICONS)
            if (auto* icon = CtlInstanceFromFrame<ISimpleImageFrame>(GetChildFrame(code)))
                icon->SetInsets(constant);
    }

    // --- Layout ---

    Vec2 Measure(uint32_t code, Vec2 max) const {
        const uint32_t child = GetChildFrame(code);
        // The room left can be negative once icons have been taken off a narrow width, so it is
        // raised to 0 before the child is asked. A missing child measures 0 by 0.
        return child ? FrameGetNativeSizeFit(child, {std::max(max.x, 0.0f), std::max(max.y, 0.0f)}) : Vec2{0, 0};
    }

    // The rectangle is passed by value because each placed child cuts its share off it; what
    // remains at the end belongs to the name block.
    void Layout(FrameRect rect) {
        // The title goes first, while the rectangle still has its full width, and takes the strip
        // at the bottom. The icons and the name then share the space above it.
        if (IsShown(NAMEPLATE_CHILD_TITLE))
            FrameSetMargins(GetChildFrame(NAMEPLATE_CHILD_TITLE),
                            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y, &rect,
                            nullptr);
        for (const uint32_t code : NAMEPLATE_ROW_ICONS) {
            if (!IsShown(code))
                continue;
            FrameSetMargins(GetChildFrame(code),
                            FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &rect,
                            nullptr);
            // Adds the gap on top of the width the icon has consumed. NativeSize counts the same
            // gap for each shown icon.
            rect.x1 -= NAMEPLATE_ICON_GAP;
        }
        const bool valid = rect.x0 <= rect.x1 && rect.y0 <= rect.y1;
        ASSERTMSG(valid, "MathRectIsValid(rect)");
        // Icons wider than the frame leave a rectangle turned inside out. The name block then
        // keeps its earlier place.
        if (!valid)
            return;
        const Vec2 max = {rect.x1 - rect.x0, rect.y1 - rect.y0};
        const bool emblem = IsShown(NAMEPLATE_CHILD_EMBLEM);
        const NamePlateBlock block = AgentStatusNameArrange(max.x, rect.y0, Measure(NAMEPLATE_CHILD_NAME, max),
                                                            Measure(NAMEPLATE_CHILD_GUILD_LINE, max),
                                                            Measure(NAMEPLATE_CHILD_EMBLEM, max), emblem);
        Place(NAMEPLATE_CHILD_NAME, block.name);
        // Only the part that is shown gets placed; AgentStatusNameArrange leaves the other's
        // rectangle empty or unused.
        Place(emblem ? NAMEPLATE_CHILD_EMBLEM : NAMEPLATE_CHILD_GUILD_LINE, emblem ? block.emblem : block.line);
    }
    void Place(uint32_t code, const FrameRect& rect) const {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetPosAndSize(child, {rect.x0, rect.y0}, {rect.x1 - rect.x0, rect.y1 - rect.y0});
    }

    // The counterpart of Layout: icons side by side, then the name block, then the title below. A
    // change to the order or gaps in one needs the same change in the other.
    Vec2 NativeSize(Vec2 max) const {
        Vec2 size = {0, 0};
        float available = max.x;
        // The order differs from that in Layout, but here the widths are only added up and the
        // heights compared, so it makes no difference.
        for (const uint32_t code : {NAMEPLATE_CHILD_LEVEL, NAMEPLATE_CHILD_SIDEKICK, NAMEPLATE_CHILD_PLAYER_FLAG}) {
            if (!IsShown(code))
                continue;
            const Vec2 icon = Measure(code, max);
            size.x += icon.x + NAMEPLATE_ICON_GAP;
            available -= icon.x + NAMEPLATE_ICON_GAP;
            size.y = std::max(size.y, icon.y);
        }
        // The texts are measured in the width the icons leave, as Layout does, so both reach the
        // same choice between one row and two.
        const Vec2 within = {available, max.y};
        const bool emblem = IsShown(NAMEPLATE_CHILD_EMBLEM);
        const Vec2 block = AgentStatusNameBlockSize(available, Measure(NAMEPLATE_CHILD_NAME, within),
                                                    Measure(NAMEPLATE_CHILD_GUILD_LINE, within),
                                                    Measure(NAMEPLATE_CHILD_EMBLEM, within), emblem);
        size.x += block.x;
        size.y = std::max(size.y, block.y);
        if (IsShown(NAMEPLATE_CHILD_TITLE)) {
            const Vec2 title = Measure(NAMEPLATE_CHILD_TITLE, max);
            // The title has a row of its own, so it widens the plate only when it is longer than
            // the row above, while its height always adds. A row of 120 by 20 with a title of 150
            // by 14 gives 150 by 34.
            size.x = std::max(size.x, title.x);
            size.y += title.y;
        }
        return size;
    }

    // Can read null while the pointers below are still set, when the agent went without telling;
    // SetAgent allows for that.
    TAgentRef m_agent;
    // The inputs of the last Refresh, against which each advance is compared. Its kind also steers
    // the distance fade.
    Inputs m_cached = {NAMEPLATE_KIND_NOT_CHARACTER, NAMEPLATE_CONFIDENCE_NONE, 0, NAMEPLATE_SIDEKICK_NONE};
    uint32_t m_cachedTintHash = 0;
    MarkerClient::IContext* m_markerContext = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    GadgetClient::IGadget* m_gadget = nullptr;
    // The character's own player, for title, flag and sidekick state. It is not necessarily the
    // one this plate is registered with.
    CharClient::IPlayer* m_player = nullptr;
    // The player whose notifications arrive here: the owner's if there is one, else the same as
    // m_player. Only this one is ever given to RemoveNotify.
    CharClient::IPlayer* m_registeredPlayer = nullptr;
};

}  // namespace Ui::AgentStatus

// Gives code outside a plain function to create the frame with, so the class itself can stay local
// to this source.
void AgentStatusNameFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CNameFrame::FrameProc(hdr, param, out);
}
