#pragma once
// The agent view's developer commands ("/.av ..."): play a test effect file
// in the world, switch a visual character's effects off and on, give a
// visual character another model or a species override. The effect and
// model files come from the game archive's names under two development
// folders, numbered from 1 in search order. All output goes to chat
// channel 2. Client context thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace Content {
class ISpeciesDef;
}

namespace AgentView {

inline constexpr char16_t AV_TEST_EFFECT_PATTERN[] = u"R:/Effect/Test/**.cvmdl2";
inline constexpr char16_t AV_TEST_MODEL_PATTERN[] = u"R:/Player/KXtest/**.cvmdl2";

// A visual character as the commands change it.
class IAvTestCharacter {
public:
    virtual void SetEffectsEnabled(bool enabled) = 0;
    virtual void SetSpeciesOverride(const Content::ISpeciesDef* species) = 0;
    virtual void ClearSpeciesOverride() = 0;
    // A model created from the file becomes the character's model.
    virtual void SetModelFile(const char16_t* path) = 0;

protected:
    ~IAvTestCharacter() = default;
};

// What the commands use of the game.
class IAvTestHost {
public:
    // The controlled character's visual, or null.
    virtual IAvTestCharacter* GetControlledCharacter() = 0;
    // The selected agent's visual character, or null.
    virtual IAvTestCharacter* GetSelectedCharacter() = 0;
    // A model of the file, put into the current map's scene at its origin
    // and left to it.
    virtual void PlayEffectFile(const char16_t* path) = 0;
    // The species definition of the full name, or null.
    virtual const Content::ISpeciesDef* FindSpecies(const char16_t* name) = 0;
    // The game archive's names that match the pattern, in search order.
    virtual void FindFiles(const char16_t* pattern, std::vector<std::u16string>* paths) = 0;
    // One plain line in chat channel 2.
    virtual void PrintLine(const char16_t* text) = 0;
    // Every model adds its head test set-up from now on.
    virtual void EnableHeadTest() = 0;

protected:
    ~IAvTestHost() = default;
};

enum : uint32_t {
    AV_TEST_FLAG_EFFECTS_SEARCHED = 1u << 0,
    AV_TEST_FLAG_MODELS_SEARCHED = 1u << 1,
};

class CAvTest {
public:
    explicit CAvTest(IAvTestHost* host) : m_host(host) {}

    // One command's text after "/.av"; null prints the general help.
    void RunCommand(const char16_t* text);

    uint32_t GetFlags() const { return m_flags; }

private:
    enum EList : uint32_t { AV_TEST_LIST_EFFECT, AV_TEST_LIST_MODEL, AV_TEST_LISTS };

    void RunEffect(const char16_t* rest);
    void RunEnableEffects(const char16_t* rest);
    void RunShapeshift(const char16_t* rest);
    // Applies entry n or a species; false when nothing was applied.
    bool ApplyShapeshift(const char16_t* rest, bool target);
    IAvTestCharacter* ChooseCharacter(bool target);

    void Search(EList list);
    void SearchOnce(EList list);
    void PrintList(EList list);

    IAvTestHost* m_host;
    std::vector<std::u16string> m_lists[AV_TEST_LISTS];
    uint32_t m_flags = 0;
};

// The names that match a pattern "<root>/<folder>/**<ending>" (the root,
// such as "R:", stands for the art root: a name matches when it holds the
// folder and ends with the ending, without regard to case, '\' read as
// '/'), in search order: a folder's own files first, then those of its
// subfolders, each in name order.
std::vector<std::u16string> AvTestMatchFiles(const char16_t* pattern, const std::vector<std::u16string>& names);

// The host of the running client: the agent view, the agent selection, the
// model engine, the content, the file-id name table and the chat.
IAvTestHost* AvTestWorldHost();

}  // namespace AgentView
