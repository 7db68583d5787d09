// ModelPack <description> <out.modl> [--gltf <out.gltf|out.glb>]
// The model pack builder: a model file, and optionally its glTF 2.0, from a
// short text description (docs/model-pack.md).

#include "Apps/ModelPack/ModelPack.h"

int main(int argc, char** argv) { return ModelPackToolRun(argc, argv); }
