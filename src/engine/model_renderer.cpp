// Scene fields of the model renderer.
#include "engine/field_limits.h"
#include "engine/property_field.h"
#include "platform/model.h"

namespace dt {

namespace {

std::string shownClip(const ModelRenderer& r) { return r.current.clip; }

const PropertyRegistration<ModelRenderer> registration(
    "ModelRenderer", [](TypeBuilder<ModelRenderer>& t, std::vector<FieldInfo>& fields) {
      t.field("model", &ModelRenderer::model)
          .field("tint", &ModelRenderer::tint)
          .field("castShadows", &ModelRenderer::castShadows);
      fields.push_back(readOnlyField<ModelRenderer>("clip", &shownClip));
    });

}  // namespace

}  // namespace dt
