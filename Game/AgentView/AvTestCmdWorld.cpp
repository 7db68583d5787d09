// The test commands' host in the running client.

#include "Game/AgentView/AvTestCmd.h"

#include "Core/Basics/StrPtr.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvCharacter.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Services/FileUtil/FileNameTable.h"

namespace AgentView {

namespace {

enum : uint32_t {
    AV_TEST_CHAT_CHANNEL = 2,
    AV_TEST_CHAT_LINE_PLAIN = 17,
    AV_TEST_CONTENT_TYPE_SPECIES = 32,
};

// Hands the caller one reference: SetModelFile and PlayEffectFile both release it once they have
// passed the model on. The result can be null, so it has to be tested before use.
IModel* AvTestCreateModel(const char16_t* path) {
    NModel::ModelTraceBegin(__FILE__, __LINE__);
    IModel* model = NModel::ModelCreate(path, 0, 0, nullptr, 0, nullptr, nullptr,
                                        NModel::MODEL_MEM_CATEGORY_CHARACTER, MEM_ARENA_CHARACTER);
    NModel::ModelTraceEnd();
    return model;
}

// A visual character of the agent view.
class CAvTestCharacter final : public IAvTestCharacter {
public:
    // Has to run before the other methods, because SetEffectsEnabled uses m_character without a
    // null test. Bound keeps this rule by binding just before it hands out the slot.
    void Bind(IAvCharacter* character) { m_character = character; }

    void SetEffectsEnabled(bool enabled) override {
        if (CAvCharEffect* effects = m_character->GetCharEffect())
            effects->SetSuppressed(!enabled);
    }
    // The visual character keeps no species override yet: a species found
    // changes nothing.
    void SetSpeciesOverride(const Content::ISpeciesDef*) override {}
    void ClearSpeciesOverride() override {}
    void SetModelFile(const char16_t* path) override {
        // The model component is reached through the concrete class, so the cast comes first; when
        // it fails, no model is created and the call does nothing.
        auto* character = dynamic_cast<CAvCharacter*>(m_character);
        IModel* model = character ? AvTestCreateModel(path) : nullptr;
        if (!model)
            return;
        character->GetModelComponent().SetModel(model);
        // Gives up the creation reference, so the local pointer must not be used below this line.
        model->Release();
    }

private:
    IAvCharacter* m_character = nullptr;
};

class CAvTestWorld final : public IAvTestHost {
public:
    IAvTestCharacter* GetControlledCharacter() override {
        IAvContext* context = AgentViewContextGet();
        return Bound(&m_controlled, context ? context->GetControlledAvCharacter() : nullptr);
    }
    IAvTestCharacter* GetSelectedCharacter() override {
        IAgentSelection* selection = AgentSelectionContextGet();
        IAgent* agent = selection ? selection->GetSelection() : nullptr;
        return Bound(&m_selected, agent ? AgentViewFindAvCharacter(agent) : nullptr);
    }
    void PlayEffectFile(const char16_t* path) override {
        IModel* model = AvTestCreateModel(path);
        if (!model)
            return;
        NMap::IMap* map = MapThunkGetMap();
        // With no map the scene is set to null and the remaining steps still run, so the reference
        // is released on that path too.
        model->SetScene(map ? map->GetScene() : nullptr);
        model->AddRenderFlags(1, false);
        model->Release();
    }
    const Content::ISpeciesDef* FindSpecies(const char16_t* name) override {
        const Content::CContext* content = CnContextGet();
        const Content::IContentDef* def =
            content ? content->FindTyped(AV_TEST_CONTENT_TYPE_SPECIES, CStrPtr::Make(name)) : nullptr;
        // The cast is unchecked and relies on the type passed to FindTyped; a null definition
        // stays null.
        return static_cast<const Content::ISpeciesDef*>(def);
    }
    // The file-id name table's names: no folder of the machine is read.
    void FindFiles(const char16_t* pattern, std::vector<std::u16string>* paths) override {
        // Null entries of the table are skipped, so this list may be shorter than count. The
        // matches replace whatever paths held before.
        std::vector<std::u16string> names;
        const uint32_t count = FileUtilGetNameCount();
        for (uint32_t i = 0; i < count; ++i)
            if (const char16_t* name = FileUtilGetNameAt(i))
                names.emplace_back(name);
        *paths = AvTestMatchFiles(pattern, names);
    }
    void PrintLine(const char16_t* text) override {
        if (ChatClient::IContext* chat = CtCliContextGet())
            chat->AddLine(AV_TEST_CHAT_CHANNEL, AV_TEST_CHAT_LINE_PLAIN,
                          TextFormat(AVCHARACTER_TEXT_LITERAL, TEXT_PARAM_LITERAL1, text, TEXT_PARAM_END), nullptr,
                          nullptr);
    }
    // The model engine has no head test set-up yet.
    void EnableHeadTest() override {}

private:
    // Wraps a character without allocating: the slot is rebound and returned as the interface. A
    // later call for the same role redirects a pointer handed out earlier, so the result is best
    // used at once. Without a character the caller gets null and the slot keeps its old binding.
    IAvTestCharacter* Bound(CAvTestCharacter* slot, IAvCharacter* character) {
        if (!character)
            return nullptr;
        slot->Bind(character);
        return slot;
    }

    CAvTestCharacter m_controlled;
    CAvTestCharacter m_selected;
};

}  // namespace

IAvTestHost* AvTestWorldHost() {
    // Built on the first call and kept until the program ends; callers share this one host and do
    // not own it.
    static CAvTestWorld s_world;
    return &s_world;
}

}  // namespace AgentView
