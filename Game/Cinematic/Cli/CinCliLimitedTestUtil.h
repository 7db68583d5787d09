/*
 * Stands in for the running game so that limited-cinematic code can be driven without characters,
 * audio or a real scene. Test code fills in the public fields, runs the code, then reads the same
 * objects back, since requests are appended to vectors or stored in maps there. The world hands
 * out models, voices and scenes: models and inserted scenes stay owned by the world, while a voice
 * deletes itself on release. Definitions come from a document body given as text, parsed once and
 * then looked up by short name.
 */
#pragma once
// Test support of the limited cinematic: a world of test characters and
// models that records the music, voices, chat lines and scene texts asked
// of it; an engine scene that records its variables; limited-cinematic
// definitions read from documents.

#include "Engine/Cinema/CinContextTestUtil.h"
#include "Game/Cinematic/Cli/CinCliLimited.h"
#include "Game/Cinematic/Cli/CinCliLimitedWorld.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Sequence/SeqContext.h"
#include "Tests/ModelStub.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A model that reports itself loaded (or not) and records what is played
// on it and where it looks.
class CLcTestModel final : public CModelStub {
public:
    // The fields are copied out of the request, so a record stays readable after the request is
    // gone.
    struct Played {
        uint32_t layer;
        Token64 token;
        float easeIn, easeOut, playTime;
    };

    // The argument is ignored: a test sets loaded to 0 to hold the model back as not ready, and
    // back to 1 to let it through.
    uint32_t IsReady(uint32_t) override { return loaded; }
    void PlayAnimation(uint32_t layerId, const ModelAnimRequest* request) override {
        played.push_back({layerId, request->token, request->easeIn, request->easeOut, request->playTime});
    }
    void StopLayer(uint32_t layerId, float) override { stoppedLayers.push_back(layerId); }
    int IsAimIKOn() const override { return aimOn; }
    void AimIKEnable(bool enable, float, bool) override { aimOn = enable; }
    void AimIKSetTargetPoint(const Vec3& target) override { lookAt = target; }
    void AimIKEnableEyes(bool enable) override { eyesOn = enable; }
    void AimIKSetEyesWeight(float weight) override { eyesWeight = weight; }
    // The value -1 is returned whatever the token, so code under test takes its path for a model
    // without the bone.
    int GetBoneIndex(Token64) const override { return -1; }
    void AddAnimationBank(const char16_t* fileName) override { banks.push_back(fileName); }

    uint32_t loaded = 1;
    int aimOn = 0;
    bool eyesOn = false;
    float eyesWeight = 0.0f;
    Vec3 lookAt = {};
    std::vector<Played> played;
    std::vector<uint32_t> stoppedLayers;
    std::vector<std::u16string> banks;
};

// A scene that records its variables and whether it plays.
class CLcTestScene final : public CCinTestScene {
public:
    bool IsLoaded() override { return loaded; }
    bool IsLoading() override { return loading; }
    // One stop is enough to end playing, because Play sets playing but does not clear stops. A
    // scene that has been stopped therefore still reports false after a second Play.
    bool IsPlaying() override { return playing && stops == 0; }
    // A scene that is not loaded counts the call and keeps the start time but does not begin to
    // play, as playing takes the value of loaded.
    void Play(float startTime) override {
        ++plays;
        playedFrom = startTime;
        playing = loaded;
    }
    void PauseAll() override { ++pauses; }
    // The engine tells the host of the end from inside the stop.
    void Stop() override {
        // The count goes up before the callback runs, so a handler that asks IsPlaying from inside
        // the stop already gets false. A handler that calls Stop again re-enters this method and
        // is itself called again.
        ++stops;
        if (onStop)
            onStop();
    }
    // The map keeps just the last value of a name, while tokenWrites keeps the order and the
    // repeats. Writing 5 and then 7 to one name leaves 7 in tokens and two entries in tokenWrites.
    void SetVariableToken(Token64 name, Token64 value) override {
        tokens[name] = value;
        tokenWrites.push_back(name);
    }
    void SetVariableFloat(Token64 name, float value) override { floats[name] = value; }

    bool loaded = true;
    bool loading = false;
    bool playing = true;
    // Stays negative until the first Play, which tells a scene that was not started from one
    // started at 0.
    float playedFrom = -1.0f;
    unsigned pauses = 0;
    std::function<void()> onStop;
    std::map<Token64, Token64> tokens;
    std::vector<Token64> tokenWrites;
    std::map<Token64, float> floats;
};

// What the world knows of one character. The test owns it and must keep it alive while the world
// holds a pointer to it. With player false, biography answers and progress are refused even when
// the maps are filled.
struct LcTestCharacter {
    CinematicClient::LcCharacterTraits traits;
    std::u16string name;
    bool player = true;
    std::map<std::u16string, std::u16string> answers;  // biography question to answer
    std::map<std::u16string, int32_t> progress;        // progress name to reached
};

// Lives on the heap and ends through Release; the private destructor rules out a local variable or
// an outside delete. The released list belongs to the world, which must outlive the voice.
class CLcTestVoice final : public CinematicClient::ILcVoice {
public:
    explicit CLcTestVoice(float length, std::vector<uint32_t>* released, uint32_t textId)
        : m_length(length), m_released(released), m_textId(textId) {}
    float GetLength() override { return m_length; }
    void SetPaused(bool paused) override { this->paused = paused; }
    void Release() override {
        // The id is noted first, since no member may be touched after the object has deleted
        // itself.
        m_released->push_back(m_textId);
        delete this;
    }

    bool paused = false;

private:
    ~CLcTestVoice() = default;

    float m_length;
    std::vector<uint32_t>* m_released;
    uint32_t m_textId;
};

class CLcTestWorld final : public CinematicClient::ILimitedWorld {
public:
    struct Speech {
        std::u16string name;
        uint32_t nameTextId;
        uint32_t textId;
        bool operator==(const Speech&) const = default;
    };

    // The handle is the test character's own address under another type. It may be compared and
    // passed back to Of, but must not be dereferenced as a real character.
    static CharClient::CCharacter* Handle(LcTestCharacter* character) {
        return reinterpret_cast<CharClient::CCharacter*>(character);
    }
    static LcTestCharacter* Of(CharClient::CCharacter* character) {
        return reinterpret_cast<LcTestCharacter*>(character);
    }

    CharClient::CCharacter* GetPlayerCharacter(uint32_t playerId) override {
        // A lookup with find leaves the map unchanged for an unknown id, where operator[] would
        // add a null entry.
        const auto found = players.find(playerId);
        return found == players.end() ? nullptr : Handle(found->second);
    }
    CharClient::CCharacter* GetControlledCharacter() override { return controlled ? Handle(controlled) : nullptr; }
    uint32_t GetPartyCharacters(CharClient::CCharacter** out, uint32_t capacity) override {
        uint32_t count = 0;
        for (LcTestCharacter* member : party)
            if (count < capacity)
                out[count++] = Handle(member);
        return count;
    }
    CinematicClient::LcCharacterTraits GetTraits(CharClient::CCharacter* character) override {
        return character ? Of(character)->traits : CinematicClient::LcCharacterTraits{};
    }
    const char16_t* GetName(CharClient::CCharacter* character) override {
        return character ? Of(character)->name.c_str() : nullptr;
    }
    // Gives three outcomes: false with outAnswer untouched for no character or a non-player, true
    // with null for a question without an answer, and true with the text otherwise. The text
    // points into the character's own map, so it lasts only as long as that entry.
    bool GetMadlibAnswer(CharClient::CCharacter* character, const char16_t* question,
                         const char16_t** outAnswer) override {
        if (!character || !Of(character)->player)
            return false;
        *outAnswer = nullptr;
        for (const auto& [name, answer] : Of(character)->answers)
            if (CinematicClient::LcNamesMatch(name.c_str(), question))
                *outAnswer = answer.c_str();
        return true;
    }
    int32_t GetProgressReached(CharClient::CCharacter* character, const char16_t* progress, uint32_t) override {
        if (!character || !Of(character)->player || !progress)
            return -1;
        // Progress names must equal the map key exactly, unlike questions, which go through
        // LcNamesMatch. The lifetime has no influence on the result.
        const auto found = Of(character)->progress.find(progress);
        return found == Of(character)->progress.end() ? -1 : found->second;
    }
    // The flags are recorded before the model is made, so a copy that fails through failModels
    // still shows up in copyFlags.
    IModel* CopyCharacterModel(CharClient::CCharacter* character, uint32_t flags,
                               CinematicClient::ELcModelFailure* outFailure) override {
        copyFlags.push_back(flags);
        return Made(outFailure);
    }
    IModel* CreateSpeciesModel(const Content::ISpeciesDef*, uint32_t flags, Token64, Token64 tokenB,
                               Token64) override {
        // Of the three tokens just the second is kept for the test to check.
        speciesTokens.push_back(tokenB);
        return Made(nullptr);
    }
    IModel* CreateDefaultModel() override { return Made(nullptr); }

    void StartMusic(Token64 music) override { music_.push_back({true, music}); }
    void StopMusic(Token64 music) override { music_.push_back({false, music}); }
    bool IsAudioEnabled() override { return audio; }
    CinematicClient::ILcVoice* PlayTextVoice(uint32_t textId, Token64 raceSexToken) override {
        // The request is recorded even when no voice is set up for the text. An id missing from
        // voices gives null, which is how a test plays a line without a voice.
        voiceRequests.push_back({textId, raceSexToken});
        const auto found = voices.find(textId);
        return found == voices.end() ? nullptr : new CLcTestVoice(found->second, &releasedVoices, textId);
    }
    void AddSpeech(const char16_t* speakerName, uint32_t speakerNameTextId, uint32_t textId) override {
        // A null name is stored as a marker text, because a u16string cannot be built from null
        // and the test must still see that no name was given.
        chat.push_back({speakerName ? speakerName : u"<none>", speakerNameTextId, textId});
    }
    // A second delivery for the same request replaces the first. The text must not be null.
    void DeliverSceneText(uint32_t request, const char16_t* text) override { sceneTexts[request] = text; }
    uint32_t GetLanguage() override { return 0; }
    // This is the one service that is not simulated: the global sequence context is returned as it
    // is.
    Sequence::IContext* GetSequences() override { return SeqContextGet(); }
    Cinema::IScene* CreateScene(const char16_t* fileName, Cinema::INotify*) override {
        insertedFiles.push_back(fileName);
        inserted.push_back(std::make_unique<CLcTestScene>());
        // A new scene starts out idle, unlike a CLcTestScene made directly, so IsPlaying turns
        // true only after a Play. The load flags are copied at this point; changing insertedLoads
        // later does not affect scenes already made.
        inserted.back()->playing = false;
        inserted.back()->loaded = insertedLoads;
        inserted.back()->loading = insertedLoading;
        // The pointer stays valid when the vector grows, as only the unique_ptrs are moved and not
        // the scenes.
        return inserted.back().get();
    }

    // The models made so far, in order.
    std::vector<std::unique_ptr<CLcTestModel>> models;
    bool failModels = false;
    std::map<uint32_t, LcTestCharacter*> players;
    LcTestCharacter* controlled = nullptr;
    std::vector<LcTestCharacter*> party;
    std::vector<uint32_t> copyFlags;
    std::vector<Token64> speciesTokens;
    std::vector<std::pair<bool, Token64>> music_;
    bool audio = true;
    std::map<uint32_t, float> voices;  // text id to voice length
    std::vector<std::pair<uint32_t, Token64>> voiceRequests;
    std::vector<uint32_t> releasedVoices;
    std::vector<Speech> chat;
    std::map<uint32_t, std::u16string> sceneTexts;
    bool insertedLoads = true;
    bool insertedLoading = false;
    std::vector<std::u16string> insertedFiles;
    std::vector<std::unique_ptr<CLcTestScene>> inserted;

private:
    // All three ways of making a model end here. With failModels set, the result is null and a
    // reason is written if the caller asked for one; on success outFailure is left as the caller
    // had it.
    IModel* Made(CinematicClient::ELcModelFailure* outFailure) {
        if (failModels) {
            if (outFailure)
                *outFailure = CinematicClient::ELcModelFailure::COPY_FAILED;
            return nullptr;
        }
        models.push_back(std::make_unique<CLcTestModel>());
        // The reference taken here goes with the returned pointer, while the unique_ptr in models
        // keeps its own hold on the object.
        models.back()->AddRef();
        return models.back().get();
    }
};

// Limited cinematics (and what they use) of a document in the namespace
// "Kx2.Test.Lc", read under the content schema.
class CLcTestContent {
public:
    explicit CLcTestContent(const std::string& body) {
        ContentFixture::CDocuments documents;
        // The body can refer to files by their position in this list, so position 1 is the scene
        // file. Adding names at the end keeps existing references right.
        documents.fileRefs = {u"", u"Cinema/Harbour.xml"};
        documents.Add(u"Kx2.Test.Lc", ContentFixture::FixtureDoc("Kx2.Test.Lc", body));
        m_pool = ContentFixture::FixtureParseSchema(documents);
    }

    const Content::ILimitedCinematicDef* Cinematic(const char* name) const {
        return Find<Content::ILimitedCinematicDef>(18, name);
    }
    const Content::ILimitedCinematicAnimationDef* Animation(const char* name) const {
        return Find<Content::ILimitedCinematicAnimationDef>(79, name);
    }

private:
    // The type number and T must belong together, because the cast is not checked. The name is
    // widened character by character, so it has to be plain ASCII: "Harbour" is looked up as
    // "Kx2.Test.Lc.Harbour".
    template <class T>
    const T* Find(uint32_t type, const char* name) const {
        // A document that gave no pool makes each lookup return null instead of failing here, so
        // tests should check the definition before using it.
        if (!m_pool)
            return nullptr;
        std::u16string full = u"Kx2.Test.Lc.";
        for (const char* c = name; *c; ++c)
            full += char16_t(*c);
        return static_cast<const T*>(
            ContentFixture::FixtureFind<Content::IContentDef>(*m_pool, type, full.c_str()));
    }

    std::unique_ptr<Content::CPool> m_pool;
};
