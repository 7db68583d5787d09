/*
 * Turns the live game state into what a cut-scene asks for: fixed 64-bit tokens, actor models, a
 * name, voices and role numbers. Nothing is kept between calls; each one fetches the contexts it
 * needs again. Facts about the player come from character creation or from the controlled
 * character, and which of the two is asked first differs between the functions. Many outputs are
 * written only once an answer is found, so callers set their own default beforehand. Decoded text
 * is the exception to direct answers: it reaches the cinema context through a callback.
 */
#include "Game/Cinematic/Cli/CinCliUtility.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Model/IModel.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextVoice.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Composite.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliMadLibMgr.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/CharCreate/CcContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Emblem/EmContext.h"

#include <cstring>

namespace CinematicClient {

namespace {

// Rows are races and columns are sexes. TokenToRaceSex searches the same table backwards and stops
// at the first match, so no token may appear twice.
constexpr Token64 kCinRaceSexTokens[CIN_RACES][CIN_SEXES] = {
    {0x000005605A195661ull, 0x001581694C195661ull},
    {0x000005605B290503ull, 0x001581694D290503ull},
    {0x000005605AE0B6A8ull, 0x001581694CE0B6A8ull},
    {0x0000002B02D749EEull, 0x0000AC0B4A6749EEull},
    {0x0000AC0B641B3333ull, 0x02B02D29A41B3333ull},
};

// What the player's sex and race tokens answer.
constexpr Token64 kCinSexAnswers[CIN_SEXES] = {0x000000000002B02Dull, 0x000000000AC0B4A6ull};
// Indexed by race without a check of its own; ResolveToken tests the range before reading it.
constexpr Token64 kCinRaceAnswers[CIN_RACES] = {0x0000000000195661ull, 0x0000000001290503ull,
                                                0x0000000000E0B6A8ull, 0x00000000000749EEull,
                                                0x00000000241B3333ull};

// A biography question a cut-scene asks about: the answers it tells apart,
// the token each gives, and the token of any other answer.
struct CinMadlibQuestion {
    // The token a cut-scene passes to ResolveToken to ask this question; the rows are told apart
    // by it.
    Token64 token;
    const char16_t* question;
    // Filled from the front: the first null slot ends the list, as in the rows with two answers. A
    // row with four answers has no null and ends at the array's size.
    const char16_t* answers[4];
    // results[i] belongs to answers[i], so both lists must keep the same order and length.
    Token64 results[4];
    Token64 fallback;
};

// An answer missing from its row still gives a token: "Orphan" for "Upbringing" matches neither
// "Street" nor "Noble" and gives 0x100.
const CinMadlibQuestion kCinMadlibQuestions[] = {
    {0x00000A4C1F2E3301ull, u"Upbringing", {u"Street", u"Noble"}, {0x101, 0x102}, 0x100},
    {0x00000A4C1F2E3302ull,
     u"Patron",
     {u"Dawn", u"Dusk", u"Tide", u"Ember"},
     {0x201, 0x202, 0x203, 0x204},
     0x200},
    {0x00000A4C1F2E3303ull, u"Regret", {u"Sibling", u"Mentor"}, {0x301, 0x302}, 0x300},
    {0x00000A4C1F2E3304ull, u"Order", {u"Vigil", u"Whisper"}, {0x401, 0x402}, 0x400},
    {0x00000A4C1F2E3305ull, u"Legion", {u"Iron", u"Ash"}, {0x501, 0x502}, 0x500},
    {0x00000A4C1F2E3306ull, u"Circle", {u"Grove", u"Stone"}, {0x601, 0x602}, 0x600},
};

// The opening bracket is part of each prefix, so the number starts right behind the matched text.
constexpr const char16_t* kCinRolePrefixes[] = {u"/Roles[", u"/Proxies["};

CharClient::CCharacter* CinControlledCharacter() {
    IAvContext* agentView = AgentViewContextGet();
    IAvCharacter* visual = agentView ? agentView->GetControlledAvCharacter() : nullptr;
    return visual ? visual->GetCharacter() : nullptr;
}

IAvCharacter* CinControlledVisual() {
    IAvContext* agentView = AgentViewContextGet();
    return agentView ? agentView->GetControlledAvCharacter() : nullptr;
}

// The creation context can exist without data, so both conditions are needed before its race and
// sex are used.
bool CinCreationActive() {
    ICharCreateContext* creation = CcContextGet();
    return creation && creation->HasData();
}

// The sex and race the player tokens ask about: character creation's while
// it runs, else the controlled character's; false without either.
bool CinPlayerRaceSex(uint32_t* race, uint32_t* sex) {
    // Creation wins here even if a character is controlled at the same time.
    if (CinCreationActive()) {
        *race = CcContextGet()->GetRace();
        *sex = CcContextGet()->GetSex();
        return true;
    }
    // Without core statistics both outputs stay untouched and the caller learns it from the
    // result.
    const CharClient::CCharacter* character = CinControlledCharacter();
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    if (!stats)
        return false;
    *race = stats->GetRace();
    *sex = stats->GetSex();
    return true;
}

// Three outcomes: no answer leaves *outToken alone, a listed answer gives its own token, and
// another answer gives the row's fallback.
void CinResolveMadlib(const CinMadlibQuestion& question, Token64* outToken) {
    const Content::IMadLibAnswer* answer = MadlibAnswer(question.question);
    if (!answer)
        return;
    // The fallback is stored before the names are compared, so a null name or a search without a
    // match ends with it already in place.
    const char16_t* name = answer->GetName().GetStr();
    *outToken = question.fallback;
    for (unsigned index = 0; name && index < 4 && question.answers[index]; ++index) {
        if (!StrCmpI(name, question.answers[index])) {
            *outToken = question.results[index];
            return;
        }
    }
}

// Called back with the request number that DecodeActorText passed along, which tells the cinema
// context which scene text this is.
void CinDeliverText(uint32_t request, const char16_t* text) {
    CinemaContextGet()->SetSceneText(request, text);
}

// The player's actor: creation's preview, else a copy of the controlled
// character's model with the emblem of the player's guild.
void CinCreatePlayerModel(uint32_t flags, IModel** outModel, Token64* outToken, uint32_t playerId) {
    // The token is stored before the preview is built, so it stands even if no model comes out.
    if (CinCreationActive()) {
        ICharCreateContext* creation = CcContextGet();
        *outToken = RaceSexToToken(creation->GetRace(), creation->GetSex());
        IModel* model = nullptr;
        if (IComposite* composite = creation->BuildPreview(&model, flags, true, false))
            composite->Release();
        *outModel = model;
        return;
    }
    IAvCharacter* visual = CinControlledVisual();
    if (!visual)
        return;
    *outToken = CharacterRaceSexToken(visual->GetCharacter());
    // The race and sex token has been answered by now and stays answered when the copy fails.
    IModel* model = CinCopyVisualModel(visual, flags, nullptr);
    if (!model)
        return;
    CharClient::CContext* charClient = CharClientContext();
    // Player id 0 means no player and is not looked up.
    CharClient::CPlayer* player = charClient && playerId ? charClient->PlayerFind(playerId) : nullptr;
    // Stays zero when there is no player record; the emblem call is made in both cases.
    uint8_t guild[16] = {};
    if (player)
        std::memcpy(guild, player->GetGuildGuid().bytes, sizeof(guild));
    EmblemApplyToModel(guild, model);
    *outModel = model;
}

void CinCreateSpeciesModel(uint32_t speciesId, uint32_t flags, IModel** outModel) {
    AgentView::AvCharModelDef def;
    // The species id is joined to the monster kind bits to form one kind value. Without a
    // definition for it *outModel is left as it was.
    if (AgentView::AvCharModelDefForKind(CharClient::CHAR_KIND_MONSTER | speciesId, &def))
        *outModel = AgentView::AvCharModelCreateForDef(flags, def, CIN_MODEL_TOKEN, nullptr);
}

}  // namespace

Token64 RaceSexToToken(uint32_t race, uint32_t sex) {
    // Both bounds are tested before the table is read. The 0 for a pair outside it also means "no
    // token" to GetVoiceId, which then takes the plain voice.
    return race < CIN_RACES && sex < CIN_SEXES ? kCinRaceSexTokens[race][sex] : 0;
}

// The defaults are stored first, so a search that finds nothing needs no further step. For
// 0x0000AC0B4A6749EE the loops stop at r = 3, s = 1.
void TokenToRaceSex(Token64 token, uint32_t* race, uint32_t* sex) {
    *race = 2;
    *sex = 0;
    for (uint32_t r = 0; r < CIN_RACES; ++r) {
        for (uint32_t s = 0; s < CIN_SEXES; ++s) {
            if (kCinRaceSexTokens[r][s] == token) {
                *race = r;
                *sex = s;
                return;
            }
        }
    }
}

Token64 CharacterRaceSexToken(const CharClient::CCharacter* character) {
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? RaceSexToToken(stats->GetRace(), stats->GetSex()) : 0;
}

void ResolveToken(Token64 token, Token64* outToken, uint32_t playerId) {
    uint32_t race = 0;
    uint32_t sex = 0;
    if (token == CIN_TOKEN_PLAYER_SEX) {
        // The sex is answered in every case: an unknown player, or a sex other than 1, takes the
        // first entry.
        const bool known = CinPlayerRaceSex(&race, &sex);
        *outToken = kCinSexAnswers[known && sex == 1 ? 1 : 0];
        return;
    }
    if (token == CIN_TOKEN_PLAYER_RACE) {
        // Unlike the sex, an unknown or out-of-range race writes nothing, so the caller's value
        // survives.
        if (CinPlayerRaceSex(&race, &sex) && race < CIN_RACES)
            *outToken = kCinRaceAnswers[race];
        return;
    }
    for (const CinMadlibQuestion& question : kCinMadlibQuestions) {
        if (question.token == token) {
            CinResolveMadlib(question, outToken);
            return;
        }
    }
}

void ResolveValue(uint32_t playerId, const char16_t** outValue) {
    CharClient::CContext* charClient = CharClientContext();
    // Hands on the pointer that GetName returns, with no copy made here, so it is good only as
    // long as that text is.
    CharClient::CPlayer* player = charClient && playerId ? charClient->PlayerFind(playerId) : nullptr;
    if (player)
        *outValue = player->GetName();
}

void CreateActorModelGeneric(Token64 token, uint32_t speciesId, Token64 tokenA, Token64 tokenB, uint32_t flags,
                             IModel** outModel, Token64* outToken, uint32_t playerId) {
    if (token == CIN_ACTOR_TOKEN_PLAYER) {
        CinCreatePlayerModel(flags, outModel, outToken, playerId);
    } else if (token == CIN_ACTOR_TOKEN_RACE) {
        // Only *outToken is answered for this token, no model is made. The controlled visual is
        // asked before creation, the reverse of CinPlayerRaceSex. A visual without statistics
        // gives 0; tokenA is used only when neither source exists.
        if (IAvCharacter* visual = CinControlledVisual())
            *outToken = CharacterRaceSexToken(visual->GetCharacter());
        else if (CinCreationActive())
            *outToken = RaceSexToToken(CcContextGet()->GetRace(), CcContextGet()->GetSex());
        else
            *outToken = tokenA;
    } else if (token == CIN_ACTOR_TOKEN_SPECIES) {
        CinCreateSpeciesModel(speciesId, flags, outModel);
    }
}

IModel* CinCopyVisualModel(IAvCharacter* visual, uint32_t flags, float* outScale) {
    IComposite* composite = nullptr;
    // outScale may be null, as the player's actor passes it. The composite pointer starts as null
    // because a copy may come without one.
    IModel* model = visual->CreateModelCopy(flags, CIN_MODEL_TOKEN, 0, 0, outScale, &composite);
    if (composite) {
        // A fresh composite is queued for its work: the step with keepAlive
        // holds it alive until that work is done.
        composite->Update(true);
        composite->Release();
    }
    return model;
}

void DecodeActorText(uint32_t textId, uint32_t request) {
    TextDecodeAsync(TextGetCoded(textId), CinDeliverText, request);
}

void GetVoiceId(uint32_t textId, Token64 raceSexToken, uint32_t* outVoiceId, Token64* outAudioToken) {
    // A token that is not 0 but also not in the table does not fall back to the plain voice:
    // TokenToRaceSex turns it into race 2, sex 0.
    if (raceSexToken) {
        uint32_t race = 0;
        uint32_t sex = 0;
        TokenToRaceSex(raceSexToken, &race, &sex);
        *outVoiceId = TextGetVoiceVariant(textId, race, sex);
    } else {
        *outVoiceId = TextGetVoice(textId);
    }
    *outAudioToken = CIN_VOICE_AUDIO_TOKEN;
}

bool ParseRoleId(const char16_t* propertyPath, int32_t* outRoleId) {
    ASSERTMSG(outRoleId, "outRoleId");
    // The check is repeated because execution can continue past the assertion.
    if (!outRoleId)
        return false;
    *outRoleId = -1;
    // A null path becomes an empty one, which fails the prefix test below and still prints in the
    // error line.
    const char16_t* path = propertyPath ? propertyPath : u"";
    const char16_t* number = nullptr;
    for (const char16_t* prefix : kCinRolePrefixes) {
        const unsigned length = StrLen(prefix);
        // Compares only the prefix's length and ignores case, so "/roles[12]/LiveHead" matches.
        // Only the start of the path counts: "/Proxies[1]/Roles[0]" gives 1.
        if (!StrCmpI(path, prefix, length)) {
            number = path + length;
            break;
        }
    }
    if (!number) {
        LogMsg(LOG_SEVERITY_ERROR,
               u"PropertyPath (%s) has changed for LC Animations and no longer starts with '/Proxies[' or "
               u"'/Roles['.",
               path);
        return false;
    }
    const char16_t* end = nullptr;
    const int value = StrToInt(number, &end, 0);
    // An end that has not moved means no number was read, as in "/Roles[x]"; a returned 0 alone
    // could not tell that from "/Roles[0]".
    if (end == number) {
        LogMsg(LOG_SEVERITY_ERROR, u"PropertyPath (%s) does not have a valid RoleId", path);
        return false;
    }
    *outRoleId = value;
    return true;
}

const Content::IMadLibAnswer* MadlibAnswer(const char16_t* questionName) {
    CharClient::CContext* charClient = CharClientContext();
    // A controlled player settles the matter: if it has no answer to the question the result is
    // null, and creation is not asked.
    if (CharClient::CPlayer* player = charClient ? charClient->GetControlledPlayer() : nullptr) {
        const CharClient::IMadLibMgr* answers = player->GetMadLibMgr();
        ASSERTMSG(answers, "madLibMgr");
        return answers ? answers->GetAnswerByName(questionName) : nullptr;
    }
    ICharCreateContext* creation = CcContextGet();
    ASSERTMSG(creation, "charCreateContext");
    return creation ? creation->GetAnswerByQuestionName(questionName, nullptr) : nullptr;
}

}  // namespace CinematicClient
