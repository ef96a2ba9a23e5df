// Scene fields of the mesh renderer, with their limits.
#include "platform/mesh.h"

#include "engine/field_limits.h"

namespace dt {

namespace {

[[maybe_unused]] const bool registered = [] {
  TypeInfo& info = registerType<MeshRenderer>("MeshRenderer");
  TypeBuilder<MeshRenderer>(info)
      .field("shape", &MeshRenderer::shape)
      .field("size", &MeshRenderer::size)
      .field("color", &MeshRenderer::color)
      .field("texture", &MeshRenderer::texture)
      .field("castShadows", &MeshRenderer::castShadows);
  limitField(info, "size", eachAtLeast(0));
  return true;
}();

}  // namespace

}  // namespace dt
