#pragma once
// How an entity looks in the 3D view: one flat-shaded low-poly shape in one colour or a small
// texture. The shape fits a box of `size` metres centred on the entity, which the entity's
// transform then places, turns and scales.
#include "platform/asset.h"
#include "platform/component.h"
#include "platform/enum_codec.h"
#include "platform/field_codec.h"
#include "platform/math.h"

namespace dt {

enum class MeshShape { Box, Sphere, Capsule, Plane, Cylinder };

inline constexpr EnumName<MeshShape> kMeshShapeNames[] = {{MeshShape::Box, "box"},
                                                          {MeshShape::Sphere, "sphere"},
                                                          {MeshShape::Capsule, "capsule"},
                                                          {MeshShape::Plane, "plane"},
                                                          {MeshShape::Cylinder, "cylinder"}};

template <>
struct FieldCodec<MeshShape> : NamedEnumCodec<MeshShape, kMeshShapeNames> {};

class MeshRenderer : public Component {
 public:
  MeshShape shape = MeshShape::Box;
  /// Metres along the entity's own axes, before its scale. A sphere, cylinder or capsule is `x`
  /// wide, `y` tall and `z` deep; a plane lies flat at the entity's height, facing up, `x` by `z`
  /// (`y` is ignored). [Limit: each >= 0]
  Vec3 size{1, 1, 1};
  /// The whole colour of the shape, or what multiplies its texture.
  Color color;
  /// A BMP under assets/ ("crate" finds crate.bmp), stretched once over each face or, on round
  /// shapes, wrapped once around them. Empty for none.
  Sprite texture;
  /// Whether the shape darkens what lies under it when shadows are on. A ground that nothing
  /// lies under casts none, and leaves the sun's map to what does.
  bool castShadows = true;
};

}  // namespace dt
