#include "Game/Ui/Services/Error/Error.h"

#include "Core/Platform/Common/Log.h"

void ErrorShow(uint32_t, uint32_t, const StsErrorPacked& result, const char16_t* label) {
    LogMsg(LOG_SEVERITY_ERROR, u"Error %d (server %u, module %u, line %d) of %s not shown: no error dialogs.",
           result.code, result.server, result.module, result.line, label ? label : u"");
}

void ErrorShowKind(uint32_t, uint32_t, uint32_t kind, const StsErrorPacked& result) {
    LogMsg(LOG_SEVERITY_ERROR, "Error kind %u with error %d (server %u, module %u, line %d) not shown: no error dialogs.",
           kind, result.code, result.server, result.module, result.line);
}
