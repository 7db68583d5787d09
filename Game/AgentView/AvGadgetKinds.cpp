#include "Game/AgentView/AvGadgetKinds.h"

#include "Core/Basics/Math.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cmath>

namespace AgentView {

float AvTurretTurnHead(float head, float target, uint32_t turnTimeMs, float turnAngle, float dt) {
    const float time = static_cast<float>(turnTimeMs) / 1000.0f;
    if (time == 0.0f)
        return target;
    const float rate = turnAngle / time;
    if (rate == 0.0f)
        return target;
    float distance = std::fabs(target - head);
    if (distance == 0.0f)
        return head;
    if (distance > MATH_PI) {
        head += target < head ? -MATH_TWO_PI : MATH_TWO_PI;
        distance = std::fabs(target - head);
    }
    head += MathClamp(dt / (distance / rate), 0.0f, 1.0f) * (target - head);
    if (head > MATH_PI)
        head -= MATH_TWO_PI;
    else if (head < -MATH_PI)
        head += MATH_TWO_PI;
    return head;
}

uint32_t AvTurretRingTextureFileId(const char16_t* name) {
    uint8_t stream = 0;
    const uint32_t fileId = ExtractArchiveFileId(name, &stream);
    return stream ? 0 : fileId;
}

bool AvPropBossIsIdle(Token64 token) {
    return token == AVPROPBOSS_ANIM_IDLE || token == AVPROPBOSS_ANIM_IDLE_B || token == AVPROPBOSS_ANIM_IDLE_C;
}

bool AvPropBossRecordDue(const TFArray<GadgetClient::PropBossPhaseRecord>* records, uint32_t index, float elapsed) {
    return records && index < records->Count() &&
           static_cast<float>((*records)[index].word12) / 1000.0f <= elapsed;
}

float AvMeterStepFill(float fill, float value, float dt, float duration) {
    if (duration == 0.0f)
        return fill;
    const float step = dt / duration;
    return value < fill ? std::max(fill - step, value) : std::min(fill + step, value);
}

Token64 AvMeterEndAnimation(float old, float fill) {
    if (fill == old)
        return 0;
    if (fill == 1.0f)
        return AVMETER_ANIM_FULL;
    if (fill == 0.0f)
        return AVMETER_ANIM_EMPTY;
    return 0;
}

}  // namespace AgentView
