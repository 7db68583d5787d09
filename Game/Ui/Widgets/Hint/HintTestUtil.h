#pragma once
// The hint frames' tests: the frame fixture of the game's skins with the
// structure decoder (a text shows as "id(s1=[...])"), content of hints in
// the Kx2.Common.Hint namespace, the default key bindings and a notify
// target that records the closed hints. Every global goes back as it was.

#include "Engine/Controls/CtlText.h"
#include "Game/Audio/AuContext.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Input/Input.h"
#include "Game/Const/ConstKey.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Hint/HintFrames.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

enum : uint32_t {
    HINT_TEST_PLAIN = 1,     // text 5001, no key, no picture, floating
    HINT_TEST_KEYED = 2,     // text 5002, the auto-run key on its picture
    HINT_TEST_ANCHORED = 3,  // text 5003, at the compass (anchor point 19)
    HINT_TEST_MOVEMENT = 4,  // text 5004, the configuration's movement hint
    HINT_TEST_DOWNED = 5,    // text 5005, stays while the character is downed
    HINT_TEST_ANCHOR = 19,
};

inline const char* const s_hintTestHints =
    "<HintDef Name='Plain' DataId='1' Category='Events'><TextBody Id='5001'/><TextSubject Id='6001'/></HintDef>"
    "<HintDef Name='Keyed' DataId='2' Category='Movement' Hotkey='AutoRun' FileImage='1'"
    " Flags='ShowHotkeyOverlay'><TextBody Id='5002'/><TextSubject Id='6002'/></HintDef>"
    "<HintDef Name='Anchored' DataId='3' Category='Events' UiAnchorPoint='Compass'><TextBody Id='5003'/>"
    "<TextSubject Id='6003'/></HintDef>"
    "<HintDef Name='Movement' DataId='4' Category='Movement' FileImage='0'><TextBody Id='5004'/>"
    "<TextSubject Id='6004'/></HintDef>"
    "<HintDef Name='Downed' DataId='5' Category='Map' Flags='ShowWhileDowned'><TextBody Id='5005'/>"
    "<TextSubject Id='6005'/></HintDef>";

inline void HintTestLoadContent(CContentTestPacks* packs, const char* hints = s_hintTestHints) {
    const char16_t* const namespaces[] = {u"Kx2.Common", u"Kx2.Common.Hint"};
    ContentPackSource source = ContentTestNamespacesSource(namespaces);
    // The pictures: the demonstration art's movement keys (archive file
    // 0x7C40) and its jump (0x7C41), by file reference 0 and 1.
    source.fileRefs = {std::u16string{char16_t(0x7C40 + 0xFF), 0x100}, std::u16string{char16_t(0x7C41 + 0xFF), 0x100}};
    ContentTestSetDocument(&source, u"Kx2.Common.Hint", hints);
    packs->Write(source);
    ASSERT_TRUE(ContentLoadContent(0, nullptr));
}

// The closed hints a bubble told.
class CHintTestFrameNotify final : public Ui::IHintFrameNotify {
public:
    void OnHintClosed(uint32_t hintId) override { closed.push_back(hintId); }
    std::vector<uint32_t> closed;
};

// The interface sounds played while it lives.
class CHintTestSounds final : public IAuContext {
public:
    CHintTestSounds() : m_previous(AuContextSet(this)) {}
    ~CHintTestSounds() { AuContextSet(m_previous); }
    CHintTestSounds(const CHintTestSounds&) = delete;
    CHintTestSounds& operator=(const CHintTestSounds&) = delete;

    void PlayUiSound(uint32_t sound) override { played.push_back(sound); }
    std::vector<uint32_t> played;

private:
    IAuContext* m_previous;
};

// The key remap table as the test found it comes back at the end.
class CHintTestKeyRemap {
public:
    CHintTestKeyRemap() {
        FrameGetKeyRemap(FRAME_KEYS, m_saved.data());
        FrameSetKeyRemap(FRAME_KEYS, ConstKeyGetDefaultBindings());
    }
    ~CHintTestKeyRemap() { FrameSetKeyRemap(FRAME_KEYS, m_saved.data()); }
    CHintTestKeyRemap(const CHintTestKeyRemap&) = delete;
    CHintTestKeyRemap& operator=(const CHintTestKeyRemap&) = delete;

    // Key `key` now stands for `code`.
    static void Map(uint32_t key, uint32_t code) {
        std::array<uint32_t, FRAME_KEYS> table{};
        FrameGetKeyRemap(FRAME_KEYS, table.data());
        table[key] = code;
        FrameSetKeyRemap(FRAME_KEYS, table.data());
    }

private:
    std::array<uint32_t, FRAME_KEYS> m_saved{};
};

class CHintTestBase : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        TextSetDecoder(&m_render);
        HintTestLoadContent(&m_packs, Hints().c_str());
        m_keys.emplace();
        m_anchor = AnchorPointGet(HINT_TEST_ANCHOR);
        m_anchorFlags = AnchorPointGetFlags(HINT_TEST_ANCHOR);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            FrameDestroyChildren(m_parent);
            Advance();
            m_keys.reset();
            AnchorPointSet(HINT_TEST_ANCHOR, m_anchor, m_anchorFlags);
            AnchorPointAdvance();
        }
        CCtlSkinTestBase::TearDown();
    }

    // The hint definitions of the test's content.
    virtual std::string Hints() const { return s_hintTestHints; }
    // A text child's text as the structure decoder shows it; "" without one.
    static std::string Decoded(uint32_t textFrame) {
        if (!textFrame)
            return "";
        TFArray<char16_t> text;
        CtlTextGetDecodedText(textFrame, &text);
        const std::u16string shown = text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        return std::string(shown.begin(), shown.end());
    }
    // The structure of a coded text, as the decoder shows it.
    static std::string Rendered(const char16_t* coded) { return ErrorTestRender(coded); }
    static std::string KeyName(uint32_t key) { return Rendered(ConstKeyGetName(key)); }
    static std::vector<uint32_t> Codes(uint32_t frameId) {
        std::vector<uint32_t> codes;
        for (uint32_t code = 0; code < 10; ++code) {
            if (FrameGetChild(frameId, code))
                codes.push_back(code);
        }
        return codes;
    }

    CErrorTestDecoder m_render;
    CContentTestPacks m_packs;
    std::optional<CHintTestKeyRemap> m_keys;
    Vec2 m_anchor = {};
    uint32_t m_anchorFlags = 0;
};
