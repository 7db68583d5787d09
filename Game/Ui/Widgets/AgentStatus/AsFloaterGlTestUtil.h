#pragma once
// The EGL pictures of floaters over a creature: a camera looking along x
// onto the middle of the screen (the depth is the point's x), the agent
// view's visuals of characters with a display name, a text decoder that
// shows what a coded text carries (its literals and numbers, in order;
// empty texts and grammar markers show nothing), and a plain block of the
// creature's hide that stands in for its model.

#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvVisual.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <regex>
#include <string>
#include <utility>

class CAsFloaterGlWorld final : public Ui::AgentStatus::IFloaterWorld {
public:
    bool Project(const Vec3& world, Vec2* unitScreen, float* depth) override {
        *unitScreen = {0, 0};
        *depth = world.x;
        return true;
    }
};

class CAsFloaterGlVisual final : public AgentView::IAvBase {
public:
    CAsFloaterGlVisual(IAgent* agent, std::u16string name) : m_agent(agent), m_name(std::move(name)) {}
    IAgent* GetAgent() override { return m_agent; }
    const char16_t* GetDisplayName() override { return m_name.c_str(); }
    Vec3 GetCenter() override { return m_agent->GetPosition(); }
    Vec3 GetTargetPoint() override { return m_agent->GetPosition(); }
    Vec3 GetForward() override { return {1, 0, 0}; }
    float GetYaw() override { return 0; }
    Vec3 GetVelocity() override { return {}; }
    Vec3 GetPosition() override { return m_agent->GetPosition(); }
    void Advance(float, const Vec3&) override {}
    Transform GetTransform() override {
        Transform m;
        MathTransformIdentity(&m);
        return m;
    }
    uint32_t GetType() override { return m_agent->GetType(); }
    CIGrModel* GetModel() override { return nullptr; }

private:
    IAgent* m_agent;
    std::u16string m_name;
};

// Visuals named by the literal.
class CAsFloaterGlFactory final : public IAvFactory {
public:
    explicit CAsFloaterGlFactory(const char16_t* name) : m_name(name) {}
    AgentView::IAvBase* Create(IAgent* agent) override {
        return new CAsFloaterGlVisual(agent, TextFormat(49787, TEXT_PARAM_LITERAL1, m_name, TEXT_PARAM_END));
    }

private:
    const char16_t* m_name;
};

class CAsFloaterGlDecoder final : public ITextDecoder {
public:
    void Start(const char16_t* codedString, FTextDecodeResult resultFunc, uint32_t userData, unsigned,
               bool) override {
        const std::string rendered = ErrorTestRender(codedString);
        std::u16string text;
        static const std::regex s_value("[ln][0-9]=('([^']*)'|([0-9]+))");
        for (auto it = std::sregex_iterator(rendered.begin(), rendered.end(), s_value); it != std::sregex_iterator();
             ++it) {
            const std::string value = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
            text.append(value.begin(), value.end());
        }
        resultFunc(userData, text.c_str());
    }
    void Cancel(FTextDecodeResult, uint32_t) override {}
};

// The creature's stand-in: a block of its hide's colour.
inline void AsFloaterGlCreatureProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_PAINT) {
        const FrameRect rect = FrameGetRect(hdr->frameId);
        UiCommonDrawSolid(hdr->frameId, {0, 0, rect.x1 - rect.x0, rect.y1 - rect.y0}, 0, 0xFF6A4A2A);
    }
    FrameDefProc(hdr, param, out);
}
