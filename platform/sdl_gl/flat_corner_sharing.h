// Vertex sharing for flat-shaded drawing. The rasteriser gives a whole triangle the lighting of
// its last vertex, so corners at the same place (and texture coordinate) can be one vertex for
// every triangle around them, as long as each triangle ends on a vertex that carries that
// triangle's own normal. A cube then needs 8 transformed and lit vertices instead of 24.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/model_store.h"

namespace platform {

// Rebuilds `mesh`'s vertices and indices into `vertices` and `indices`: the same triangles, in
// the same order and with the same winding (each one's corners possibly rotated), the parts'
// index ranges unchanged, and the last corner of every triangle carrying its normal.
void ShareCornersForFlatShading(const Mesh& mesh, std::vector<MeshVertex>* vertices,
                                std::vector<std::uint32_t>* indices);

}  // namespace platform
