// The model's log lines.

#include "Engine/Model/ModelInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/File3/File.h"

#include <cstdarg>

namespace NModel {

namespace {

enum : unsigned { MODEL_LOG_CHARS = 1024 };

}  // namespace

// Every model line passes the throttle from this one site, so the same
// text from any caller is dropped for ten seconds.
void ModelLog(const CModel* model, uint32_t severity, const char* format, ...) {
    char16_t* name = FileRefFormatName(model ? model->GetName() : nullptr);
    char text[MODEL_LOG_CHARS];
    const unsigned prefix = StrPrintf(text, MODEL_LOG_CHARS, "Model '%S': ", name);
    MemFree(name);
    va_list args;
    va_start(args, format);
    StrPrintfV(text + prefix, MODEL_LOG_CHARS - prefix, format, args);
    va_end(args);
    char16_t wide[MODEL_LOG_CHARS];
    StrUtf8ToUnicode(wide, text, MODEL_LOG_CHARS);
    LogMsgThrottled(LogSeverity(severity), __FILE__, __LINE__, u"%s", wide);
}

void CModel::LogPosition() {
    ModelLog(this, LOG_SEVERITY_ERROR, "m_transform.posiiton = (%.3f, %.3f, %.3f)", m_transform.m[0][3],
             m_transform.m[1][3], m_transform.m[2][3]);
}

void CModel::LogAnimations() {
    // The layer and control lines come with the animation layers; a model
    // without a layer set logs nothing.
}

}  // namespace NModel
