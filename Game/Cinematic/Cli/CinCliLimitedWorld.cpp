/*
 * Answers a limited cinematic's questions about characters and carries out its requests for
 * models, sound, chat and scenes by passing them to the client's own contexts. The world object
 * holds no state: contexts are fetched anew in each call, so none is cached across a change of map
 * or session. Missing characters, parties or audio lead to null, a zero count or no action,
 * whereas the cinema context must exist before scenes, scene texts or the language are asked for.
 * One shared instance serves all callers.
 */
#include "Game/Cinematic/Cli/CinCliLimitedWorld.h"

#include "Core/Basics/Str.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/CtApi.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliProgressMgr.h"
#include "Game/Cinematic/Cli/CinCliUtility.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Emblem/EmContext.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Sequence/SeqContext.h"

#include <string>

namespace CinematicClient {

namespace {

// The model of roles that are neither the player nor a species.
const char16_t* const s_lcDefaultModelFile = u"Model/LcDefaultActor.model";
// The music stack's priority of a limited cinematic's mood music.
inline constexpr int32_t LC_MUSIC_PRIORITY = 4;

// A line's voice: an audio script of the text's voice id.
class CLcScriptVoice final : public ILcVoice {
public:
    // Takes over the caller's reference to the script, which Release gives back. The script must
    // not be null, since the other methods use it directly.
    explicit CLcScriptVoice(Audio::IScript* script) : m_script(script) {}
    float GetLength() override { return m_script->GetVoiceLength(); }
    void SetPaused(bool paused) override {
        if (paused)
            m_script->Pause();
        else
            m_script->Resume();
    }
    void Release() override {
        // Stopping comes before giving up the reference, so the line falls silent even if
        // something else still holds the script. The object is gone after this call, and the
        // caller must drop its pointer.
        m_script->Stop();
        m_script->Release();
        delete this;
    }

private:
    ~CLcScriptVoice() = default;

    Audio::IScript* m_script;
};

// Filters out null and non-player characters in one place, asking IsPlayer before GetPlayer. Name,
// biography, progress and emblem all rely on the null it returns.
CharClient::CPlayer* LcPlayerOf(CharClient::CCharacter* character) {
    return character && character->IsPlayer() ? character->GetPlayer() : nullptr;
}

class CLcGameWorld final : public ILimitedWorld {
public:
    CharClient::CCharacter* GetPlayerCharacter(uint32_t playerId) override {
        CharClient::CContext* context = CharClientContext();
        CharClient::CPlayer* player = context ? context->PlayerFind(playerId) : nullptr;
        return player ? player->GetControlledCharacter() : nullptr;
    }

    CharClient::CCharacter* GetControlledCharacter() override {
        CharClient::CContext* context = CharClientContext();
        return context ? context->GetControlledCharacter() : nullptr;
    }

    uint32_t GetPartyCharacters(CharClient::CCharacter** out, uint32_t capacity) override {
        PortalClient::IUser* user = PlCliContextGet() ? PlCliContextGet()->GetClientUser() : nullptr;
        PortalClient::IChannel* party = user ? user->GetPartyChannel() : nullptr;
        uint32_t count = 0;
        // The member index and the output count run separately, so members without a player or
        // character leave no gaps. With five members of whom the second and fourth have no
        // character, slots 0 to 2 are filled and 3 is returned. The loop ends early once the
        // capacity is reached, and a missing party gives 0.
        for (uint32_t i = 0; party && i < party->GetMemberCount() && count < capacity; ++i) {
            PortalClient::IUser* member = party->GetMember(i);
            CharClient::IPlayer* player = member ? member->GetPlayer() : nullptr;
            if (CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr)
                out[count++] = character;
        }
        return count;
    }

    LcCharacterTraits GetTraits(CharClient::CCharacter* character) override {
        LcCharacterTraits traits;
        const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
        // Without stats the caller gets default traits, the same result as for a null character.
        if (!stats)
            return traits;
        traits.race = stats->GetRace();
        traits.sex = stats->GetSex();
        traits.profession = stats->GetProfession();
        for (uint32_t i = 0; i < 3; ++i)
            traits.personality[i] = stats->GetPersonality(i);
        return traits;
    }

    // Only players have a name here; null tells the caller to find another source, such as a
    // name's text id.
    const char16_t* GetName(CharClient::CCharacter* character) override {
        CharClient::CPlayer* player = LcPlayerOf(character);
        return player ? player->GetName() : nullptr;
    }

    bool GetMadlibAnswer(CharClient::CCharacter* character, const char16_t* question,
                         const char16_t** outAnswer) override {
        if (!LcPlayerOf(character))
            return false;
        // The lookup takes only the question. The character decides just whether an answer can be
        // given, and a player without one still returns true, with a null text.
        const Content::IMadLibAnswer* answer = MadlibAnswer(question);
        *outAnswer = answer ? answer->GetName().GetStr() : nullptr;
        return true;
    }

    int32_t GetProgressReached(CharClient::CCharacter* character, const char16_t* progress,
                               uint32_t lifetime) override {
        CharClient::CPlayer* player = LcPlayerOf(character);
        CharClient::CProgressMgr* manager = player ? player->GetProgressMgr() : nullptr;
        CharClient::IProgress* entry = manager && progress ? manager->GetProgressByName(progress) : nullptr;
        // A result of -1 means there is no such progress entry or no player, which differs from 0
        // for an entry that exists but is not complete.
        return entry ? int32_t(entry->IsComplete(lifetime)) : -1;
    }

    // The failure reason is written on each path, including NONE on success, so outFailure must
    // not be null. NO_AGENT_VIEW means there was no visual to copy from, COPY_FAILED that there
    // was one but no model came of it.
    IModel* CopyCharacterModel(CharClient::CCharacter* character, uint32_t flags,
                               ELcModelFailure* outFailure) override {
        IAvCharacter* visual = character ? AgentViewGetAvCharacter(character) : nullptr;
        if (!visual) {
            *outFailure = ELcModelFailure::NO_AGENT_VIEW;
            return nullptr;
        }
        // The copy function reports a scale through this variable, and the value is not passed on
        // to the caller.
        float scale = 1.0f;
        IModel* model = CinCopyVisualModel(visual, flags, &scale);
        *outFailure = model ? ELcModelFailure::NONE : ELcModelFailure::COPY_FAILED;
        // A player's copy wears the emblem of the player's guild.
        if (CharClient::CPlayer* player = model ? LcPlayerOf(character) : nullptr)
            EmblemApplyToModel(player->GetGuildGuid().bytes, model);
        return model;
    }

    IModel* CreateSpeciesModel(const Content::ISpeciesDef* species, uint32_t flags, Token64 tokenA, Token64 tokenB,
                               Token64) override {
        // Starts as null so that a creation that sets no model is returned as a failure. The token
        // written next to it is dropped. The species must not be null, as its data id is read at
        // once.
        IModel* model = nullptr;
        Token64 token = 0;
        CreateActorModelGeneric(CIN_ACTOR_TOKEN_SPECIES, species->GetDataId(), tokenA, tokenB, flags, &model, &token,
                                0);
        return model;
    }

    IModel* CreateDefaultModel() override {
        return NModel::ModelCreate(s_lcDefaultModelFile, 0, 0, nullptr, 0, nullptr, nullptr,
                                   NModel::MODEL_MEM_CATEGORY_CHARACTER, NModel::MODEL_MEM_ARENA);
    }

    void StartMusic(Token64 music) override {
        // The check also covers a null audio context, so the call behind it can use the context
        // directly. Without audio the request is simply dropped and is not repeated later.
        if (IsAudioEnabled())
            AudioContext()->PlayMusic(music, LC_MUSIC_PRIORITY);
    }

    void StopMusic(Token64 music) override {
        if (IsAudioEnabled())
            AudioContext()->StopMusic(music);
    }

    // The context may exist before it is initialized, so both conditions are needed.
    bool IsAudioEnabled() override { return AudioContext() && AudioContext()->IsInitialized(); }

    ILcVoice* PlayTextVoice(uint32_t textId, Token64 raceSexToken) override {
        uint32_t voiceId = 0;
        Token64 audioToken = 0;
        GetVoiceId(textId, raceSexToken, &voiceId, &audioToken);
        // An id still at 0 means the text has no voice for this race and sex. The audio check has
        // to come before the script is created, because that step uses the audio context.
        if (!voiceId || !IsAudioEnabled())
            return nullptr;
        Audio::IScript* script = AudioContext()->CreateVoiceScript(int32_t(voiceId), nullptr, 0);
        if (!script)
            return nullptr;
        // Playback starts before the caller has the voice, so a line meant to begin paused needs
        // SetPaused(true) afterwards. The caller owns the result and ends it with Release.
        script->Play();
        return new CLcScriptVoice(script);
    }

    void AddSpeech(const char16_t* speakerName, uint32_t speakerNameTextId, uint32_t textId) override {
        ChatClient::IContext* chat = CtCliContextGet();
        const char16_t* line = TextGetCoded(textId);
        if (!chat || !line)
            return;
        // A literal name has to be turned into coded text, the form that AddLine also gets from
        // TextGetCoded. The string is a local of the whole method because codedName points into it
        // until AddLine returns.
        const std::u16string name = speakerName ? CtApiLiteral(speakerName) : std::u16string();
        const char16_t* codedName = speakerName ? name.c_str() : TextGetCoded(speakerNameTextId);
        chat->AddLine(CHAT_CHANNEL_NPC, CHAT_DISPLAY_OWN, line, codedName, nullptr);
    }

    void DeliverSceneText(uint32_t request, const char16_t* text) override {
        CinemaContextGet()->SetSceneText(request, text);
    }

    uint32_t GetLanguage() override { return CinemaContextGet()->GetLanguage(); }

    Sequence::IContext* GetSequences() override { return SeqContextGet(); }

    Cinema::IScene* CreateScene(const char16_t* fileName, Cinema::INotify* host) override {
        return CinemaContextGet()->CreateSceneFromFile(fileName, host);
    }
};

}  // namespace

// Two nulls do not match, so a missing name cannot be taken for another missing name. The lengths
// are compared first because StrCmpI looks at no more than length characters: without that, "Har"
// would match "Harbour" on its first three. Case is ignored.
bool LcNamesMatch(const char16_t* a, const char16_t* b) {
    if (!a || !b)
        return false;
    const unsigned length = StrLen(a);
    return length == StrLen(b) && StrCmpI(a, b, length) == 0;
}

// The instance is built on the first call and lasts until the program ends. The result is not null
// and must not be deleted by the caller.
ILimitedWorld* CinCliLimitedWorldGet() {
    static CLcGameWorld s_world;
    return &s_world;
}

}  // namespace CinematicClient
