/*
 * Hands out one shared CSeamModelService, built on the first call.
 */
#include "Game/Seams/Model.h"

Model::IService* ModelServiceGet() {
    static CSeamModelService s_modelService;
    return &s_modelService;
}
