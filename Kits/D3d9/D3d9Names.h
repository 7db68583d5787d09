/*
 * Declares lookup functions that each turn one value of a Direct3D 9 enumeration into its name as
 * text. The recording backend hands most results to CD3dRecordCall::Named, which writes the plain
 * number in place of a null.
 */
#pragma once
// Names of the kit's enumerations for logs; unknown values give null.

#include "Kits/D3d9/D3d9.h"

const char* D3dNameRenderState(D3DRENDERSTATETYPE value);
const char* D3dNameSamplerState(D3DSAMPLERSTATETYPE value);
const char* D3dNameStageState(D3DTEXTURESTAGESTATETYPE value);
const char* D3dNamePool(D3DPOOL value);
const char* D3dNamePrimitiveType(D3DPRIMITIVETYPE value);
const char* D3dNameDevType(D3DDEVTYPE value);
const char* D3dNameResourceType(D3DRESOURCETYPE value);
const char* D3dNameMultiSample(D3DMULTISAMPLE_TYPE value);
const char* D3dNameFilter(D3DTEXTUREFILTERTYPE value);
const char* D3dNameTransform(D3DTRANSFORMSTATETYPE value);
const char* D3dNameQueryType(D3DQUERYTYPE value);
const char* D3dNameStateBlockType(D3DSTATEBLOCKTYPE value);
const char* D3dNameSwapEffect(D3DSWAPEFFECT value);
