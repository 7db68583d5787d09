// The request initialisers.

#include "Engine/Model/IModel.h"

// Fills a request with defaults: full weight, no delay or easing, and a play time of -1, which
// loops for ever. Token 0 must be replaced before the request is played.
void ModelAnimRequestInitToken(ModelAnimRequest* request, Token64 token) {
    request->token = token;
    request->replace = 1;
    request->flags = 0;
    request->weight = 1.0f;
    request->startDelay = 0.0f;
    request->easeIn = 0.0f;
    request->easeOut = 0.0f;
    request->playTime = -1.0f;
    request->startOffset = 0.0f;
    request->quaternionMode = 0;
    request->maskTokenCount = 0;
    request->maskTokens = nullptr;
    request->rootTransform = nullptr;
}

void ModelAnimRequestInit(ModelAnimRequest* request) {
    ModelAnimRequestInitToken(request, 0);
}
