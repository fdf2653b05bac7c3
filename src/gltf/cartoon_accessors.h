#pragma once
// CARTOON's mesh into a glTF document's binary chunk: each vertex's
// position, normal and colour (COLOR_0, linear) interleaved in one view, the
// triangles' indices in another.
#include "gltf/gltf_document.h"
#include "scene/cartoon_shapes.h"

namespace molworld {

// The primitive of the cartoon in material, its vertices and indices read
// from cartoon as the chunk is written: cartoon must outlive the document.
Json cartoonPrimitive(GltfDocument& document, const CartoonShapes& cartoon, int material);

}  // namespace molworld
