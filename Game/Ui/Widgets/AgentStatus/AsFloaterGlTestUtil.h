#pragma once
// The EGL pictures of floaters over a creature: a text decoder that shows
// what a coded text carries (its literals and numbers, in order; empty
// texts and grammar markers show nothing), and a plain block of the
// creature's hide that stands in for its model. The camera and the
// visuals are the name plates' (AsNameTestUtil.h).

#include "Engine/Text/TextDecoder.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"

#include <regex>
#include <string>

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
