#pragma once
// The player's answers to the biography questions of character creation
// (the one MadLib definition of the content), and the biography text
// composed from them. The answers arrive as answer ids; ids that name no
// answer are left out. Client context thread only.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Content {
class IMadLibAnswer;
class IMadLibDef;
class IMadLibQuestion;
}  // namespace Content

namespace CharClient {

enum : uint32_t {
    // The coded texts the biography is made of: its start, and what follows
    // each answer.
    MAD_LIB_TEXT_START = 49789,
    MAD_LIB_TEXT_SEPARATOR = 49785,
    // The most answer ids the biography message carries.
    MAD_LIB_MAX_ANSWERS = 32,
};

class IMadLibMgr {
public:
    // The answer stored for the question, or null.
    virtual const Content::IMadLibAnswer* GetAnswer(const Content::IMadLibQuestion* question) const = 0;
    // The answer stored for the question's name; a null name asserts and
    // answers null.
    virtual const Content::IMadLibAnswer* GetAnswerByName(const char16_t* questionLocalName) const = 0;
    // The biography text (a coded text) of the answered questions that
    // admit the race and the profession; null without the definition.
    virtual const char16_t* BuildBiographyText(uint32_t race, uint32_t profession) const = 0;

protected:
    ~IMadLibMgr() = default;
};

class CMadLibMgr final : public IMadLibMgr {
public:
    CMadLibMgr() = default;
    CMadLibMgr(const CMadLibMgr&) = delete;
    CMadLibMgr& operator=(const CMadLibMgr&) = delete;

    // Replaces the answers with those of the ids, in their order. Without
    // exactly one biography definition in the content it asserts and keeps
    // none.
    void SetAnswers(const uint8_t* answerIds, uint32_t count);
    uint32_t GetAnswerCount() const { return static_cast<uint32_t>(m_answers.size()); }

    const Content::IMadLibAnswer* GetAnswer(const Content::IMadLibQuestion* question) const override;
    const Content::IMadLibAnswer* GetAnswerByName(const char16_t* questionLocalName) const override;
    const char16_t* BuildBiographyText(uint32_t race, uint32_t profession) const override;

private:
    void Clear();

    std::unordered_map<std::u16string, const Content::IMadLibAnswer*> m_answersByName;
    std::vector<std::pair<const Content::IMadLibQuestion*, const Content::IMadLibAnswer*>> m_answers;
};

// The biography definition of the content: the one of its type, or null
// (reported) when the content holds none or several.
const Content::IMadLibDef* ChCliMadLibFindDef();

}  // namespace CharClient
