/*
 * Decides which spoken lines come through and passes them to a character, the chat or the audio.
 * SayContentLine and SayChatter build their line in SayAs and hand it to Say, where AdmitChatter
 * may refuse chatter by chance or by time before anything is shown or heard. PickChatterLine and
 * AdmitChatter share one table of cooldowns by voice. The clock, the random draws and the audio
 * come through m_sources, and the context itself sits in a property slot, made at first use.
 */
#include "Game/Scene/Cli/ScnCliContext.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Text/TextVoice.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Scene/Cli/ScnCliContextInt.h"
#include "Game/Scene/Cli/ScnCliMsg.h"
#include "Game/Scene/SceneConst.h"

#include <cmath>
#include <vector>

namespace SceneClient {

namespace {

constexpr uint32_t SCENE_CONTENT_TYPE_CHATTER = 56;

// The players' chatter sets by race and sex.
const char16_t* const s_sceneChatterSetNames[SCENE_CHATTER_SETS] = {
    u"Kx2.Common.Chatter.Player Chatter - Tiblet Male",   u"Kx2.Common.Chatter.Player Chatter - Tiblet Female",
    u"Kx2.Common.Chatter.Player Chatter - Krevv Male",    u"Kx2.Common.Chatter.Player Chatter - Krevv Female",
    u"Kx2.Common.Chatter.Player Chatter - Human Male",    u"Kx2.Common.Chatter.Player Chatter - Human Female",
    u"Kx2.Common.Chatter.Player Chatter - Jotvar Male",   u"Kx2.Common.Chatter.Player Chatter - Jotvar Female",
    u"Kx2.Common.Chatter.Player Chatter - Fernling Male", u"Kx2.Common.Chatter.Player Chatter - Fernling Female",
};

void* ScnContextCreate() {
    return new CContext;
}

// The slot holds a plain void pointer, so it must be cast back to the same type that
// ScnContextCreate stored, not to an interface of it.
void ScnContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The variable exists for its initializer, which registers the slot's create and destroy functions
// and the message tables during static initialization.
const bool s_scnContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_SCENE_CLIENT, ScnContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_SCENE_CLIENT, ScnContextDestroy);
    ScnCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_scnTestContext = nullptr;

// Whether a time is still ahead of now (ticks wrap).
bool ScnIsAhead(uint32_t time, uint32_t now) {
    // The signed difference keeps the order across the wrap: time 0x10 and now 0xFFFFFFF0 differ
    // by 32, so the time is ahead. This holds while the two are less than 2^31 ms apart, about 24
    // days.
    return static_cast<int32_t>(time - now) > 0;
}

}  // namespace

SceneSources ScnCliDefaultSources() {
    // The values are matched by position: clock, float draw, unsigned draw, audio.
    return {TimeGetMs, RandomGetFloat, RandomGetUnsigned, AudioContext};
}

CContext::~CContext() {
    ReleaseAmbient();
}

void CContext::SayContentLine(CharClient::CCharacter* character, uint32_t textId) {
    if (textId)
        SayAs(character, textId, SCENE_LINE_TYPE_SAY, 0);
}

void CContext::SayChatter(CharClient::CCharacter* character, uint32_t chatterType) {
    // Text 0 means that no line fits, and nothing is said.
    if (const uint32_t textId = PickChatterLine(character, chatterType))
        SayAs(character, textId, SCENE_LINE_TYPE_CHATTER, chatterType);
}

void CContext::SayAs(CharClient::CCharacter* character, uint32_t textId, uint32_t lineType, uint32_t chatterType) {
    ASSERTMSG(character, "character");
    if (!character)
        return;
    SceneLine line;
    line.codedText = Content::ContentTextGet(textId);
    line.voiceId = TextGetVoice(textId);
    line.durationSeconds = SCENE_CONTENT_LINE_SECONDS;
    // With the agent id set, Say gives the line to that character and does not play the voice
    // itself.
    line.speakerAgentId = character->GetAgentId();
    line.codedSpeakerName = character->GetCodedName().c_str();
    line.lineType = lineType;
    line.chatterType = chatterType;
    Say(line);
}

void CContext::FillChatterSets() {
    if (m_chatterSetsFilled)
        return;
    m_chatterSetsFilled = true;
    const Content::CContext* content = CnContextGet();
    for (uint32_t i = 0; content && i < SCENE_CHATTER_SETS; ++i) {
        m_chatterSets[i] = static_cast<const Content::IChatterDef*>(
            content->FindTyped(SCENE_CONTENT_TYPE_CHATTER, CStrPtr::Make(s_sceneChatterSetNames[i])));
    }
}

uint32_t CContext::PickChatterLine(const CharClient::CCharacter* character, uint32_t chatterType) {
    FillChatterSets();
    // A character without its core stats (not all there yet) has no race
    // to chatter in.
    const CharClient::CCoreStats* coreStats = character ? character->GetCoreStats() : nullptr;
    if (!coreStats)
        return 0;
    // Two sets for each race, male first, in the order of s_sceneChatterSetNames: race 2 with a
    // sex other than 0 gives index 5, Human Female.
    const uint32_t index = coreStats->GetRace() * 2 + (coreStats->GetSex() != 0 ? 1 : 0);
    // A race past the table has no chatter set.
    const Content::IChatterDef* set = index < SCENE_CHATTER_SETS ? m_chatterSets[index] : nullptr;
    if (!set)
        return 0;
    std::vector<uint32_t> texts;
    for (uint32_t i = 0; i < set->GetLineCount(); ++i) {
        const Content::IChatterLine* line = set->GetLine(i);
        if (!line || line->GetType() != chatterType)
            continue;
        const uint32_t voiceId = TextGetVoice(line->GetText());
        // A text without a voice is never picked, and one whose voice was used lately is left out,
        // so another line of the type gets its turn.
        if (voiceId && !IsCoolingDown(voiceId))
            texts.push_back(line->GetText());
    }
    // This check also keeps the remainder below from dividing by 0. With three texts, a draw of 7
    // picks index 1.
    if (texts.empty())
        return 0;
    return texts[m_sources.drawUnsigned() % texts.size()];
}

bool CContext::IsCoolingDown(uint32_t voiceId) {
    const auto found = m_cooldowns.find(voiceId);
    if (found == m_cooldowns.end())
        return false;
    if (ScnIsAhead(found->second, m_sources.nowMs()))
        return true;
    // An expired entry is dropped when it is next asked for, so the caller may treat a missing
    // entry and an old one alike.
    m_cooldowns.erase(found);
    return false;
}

bool CContext::AdmitChatter(const SceneLine& line) {
    SceneChatterChance chance;
    // The range is tested before the lookup, and chance is read only when both succeed.
    const bool known = line.chatterType < SCENE_CHATTER_TYPES && SceneConstGetChatterChance(line.chatterType, &chance);
    ASSERTMSG(known, "param < Content::CHATTER_LINE_TYPES");
    if (!known)
        return false;
    CharClient::IContext* characters = CharClientContext();
    const CharClient::CCharacter* controlled = characters ? characters->GetControlledCharacter() : nullptr;
    const bool byPlayer = controlled && controlled->GetAgentId() == line.speakerAgentId;
    // The controlled character has a chance of its own. A draw must lie below the chance, so equal
    // values refuse the line.
    if (!(m_sources.drawFloat() < (byPlayer ? chance.player : chance.other)))
        return false;
    const uint32_t now = m_sources.nowMs();
    // Types below the limit must wait for their own voice's cooldown and for the pause shared by
    // all voices. Other types skip both checks, but still set both times below and so hold back
    // rationed lines that follow.
    if (line.chatterType < SCENE_CHATTER_TYPE_RATIONED_END) {
        if (IsCoolingDown(line.voiceId) || (m_nextLineTime && ScnIsAhead(m_nextLineTime, now)))
            return false;
    }
    const bool quick = line.chatterType == SCENE_CHATTER_TYPE_QUICK;
    // Times are written only for an admitted line; a refused one leaves the cooldown and the pause
    // as they were.
    m_cooldowns[line.voiceId] = now + (quick ? SCENE_CHATTER_COOLDOWN_QUICK_MS : SCENE_CHATTER_COOLDOWN_MS);
    // Part milliseconds round up, so 1.2345 seconds become 1235 ms. A negative or NaN duration
    // counts as 0.
    const float durationMs = std::ceil(std::fmax(line.durationSeconds, 0.0f) * 1000.0f);
    // Converting a float beyond the range of uint32_t is undefined, so very long durations take
    // the largest value instead.
    const uint32_t lineMs = durationMs < 4.0e9f ? static_cast<uint32_t>(durationMs) : 0xFFFFFFFFu;
    const uint32_t next = now + (quick ? SCENE_CHATTER_PAUSE_QUICK_MS : SCENE_CHATTER_PAUSE_MS) + lineMs;
    // 0 stands for no pause set, so a sum that wraps to exactly 0 is stored as 1.
    m_nextLineTime = next ? next : 1;
    return true;
}

void CContext::Say(const SceneLine& line) {
    if (line.lineType >= SCENE_LINE_TYPES) {
        ASSERT_SWITCH_DEFAULT(lineType);
        return;
    }
    // Admission comes first, so refused chatter leaves no trace in the chat either. It also
    // records the cooldown, so it must run once for each line.
    if (SceneConstIsChatter(line.lineType) && !AdmitChatter(line))
        return;
    if ((line.flags & SCENE_LINE_FLAG_CHAT) && SceneConstIsChatLine(line.lineType)) {
        const bool complete = line.codedSpeakerName && line.codedText;
        ASSERTMSG(complete, "codedSpeakerName && codedText");
        // A line without a speaker name or text skips the chat, but is still spoken below.
        if (ChatClient::IContext* chat = complete ? CtCliContextGet() : nullptr)
            chat->AddLine(CHAT_CHANNEL_NPC, CHAT_DISPLAY_OWN, line.codedText,
                          line.codedSpeakerName, nullptr);
    }
    if (line.speakerAgentId) {
        CharClient::IContext* characters = CharClientContext();
        if (CharClient::CCharacter* speaker = characters ? characters->GetCharacter(line.speakerAgentId) : nullptr)
            speaker->Speak(line.codedText, line.voiceId, line.durationSeconds, line.lineType);
        // A line with a speaker ends here even when the character is not found; it is not played
        // without one.
        return;
    }
    PlayVoice(line);
}

void CContext::PlayVoice(const SceneLine& line) {
    Audio::IContext* audio = line.voiceId ? m_sources.audio() : nullptr;
    if (!audio)
        return;
    const int32_t voiceId = static_cast<int32_t>(line.voiceId);
    // Only plain and positioned lines make a sound here; other types without a speaker stay
    // silent.
    if (line.lineType == SCENE_LINE_TYPE_PLAIN) {
        if (Audio::IScript* script = audio->CreateVoiceScript(voiceId, nullptr, 0)) {
            script->Play();
            // This drops the reference held here after the start. No handle is kept, so unlike the
            // ambient voice the line cannot be stopped later through this context.
            script->Release();
        }
    } else if (line.lineType == SCENE_LINE_TYPE_POSITIONED) {
        Audio::IEmitter* emitter = audio->CreateEmitter(nullptr);
        if (!emitter)
            return;
        emitter->SetPosition(Vec3{line.position[0], line.position[1], line.position[2]});
        if (Audio::IScript* script = audio->CreateVoiceScript(voiceId, emitter, 0)) {
            script->Play();
            script->Release();
        }
        // The emitter's reference is released whether or not a script could be made.
        emitter->Release();
    }
}

void CContext::PlayAmbient(uint32_t voiceId) {
    // The old voice stops before the new one is looked at, so voice id 0 simply ends the ambient
    // sound.
    StopAmbient();
    Audio::IContext* audio = voiceId ? m_sources.audio() : nullptr;
    m_ambient = audio ? audio->CreateVoiceScript(static_cast<int32_t>(voiceId), nullptr, 0) : nullptr;
    if (m_ambient)
        m_ambient->Play();
}

void CContext::StopAmbient() {
    if (!m_ambient)
        return;
    // ReleaseAmbient only gives up the reference, so a voice that is still playing has to be
    // stopped first.
    if (m_ambient->IsPlaying())
        m_ambient->Stop();
    ReleaseAmbient();
}

void CContext::ReleaseAmbient() {
    if (m_ambient)
        m_ambient->Release();
    // Clearing the pointer makes a second call harmless, as when the destructor follows
    // StopAmbient.
    m_ambient = nullptr;
}

CContext* ScnCliContextOwn() {
    PropContext* props = GetContextSafe();
    // The context is made on the first request and stored in the slot; later calls return the same
    // object.
    if (!props->slots[PROP_SLOT_SCENE_CLIENT])
        PropSetSlot(PROP_SLOT_SCENE_CLIENT, ScnContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_SCENE_CLIENT]);
}

}  // namespace SceneClient

SceneClient::IContext* ScnCliContextGet() {
    if (SceneClient::s_scnTestContext)
        return SceneClient::s_scnTestContext;
    return SceneClient::ScnCliContextOwn();
}

void ScnCliContextSet(SceneClient::IContext* context) {
    // The context is not owned here, so the caller must keep it alive while it is set. Null brings
    // back the one in the slot.
    SceneClient::s_scnTestContext = context;
}
