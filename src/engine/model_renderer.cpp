// Scene fields of the model renderer, its named nodes, the link that turns one of them and the
// follower that an entity keeps at one.
#include "engine/field_limits.h"
#include "engine/mat4.h"
#include "engine/model_cache.h"
#include "engine/model_pose.h"
#include "engine/property_field.h"
#include "platform/entity.h"
#include "platform/model.h"
#include "platform/registry.h"
#include "platform/transform.h"

namespace dt {

// Keeps one turn per node name, replacing the old one, so a link that calls this every frame does
// not grow the list. The name is not checked here: poseNodes skips a turn whose node the model
// lacks.
void ModelRenderer::turnNode(std::string_view node, Quat turn) {
  for (NodeTurn& t : nodeTurns) {
    if (t.node == node) {
      t.turn = turn;
      return;
    }
  }
  nodeTurns.push_back({std::string(node), turn});
}

std::optional<NodePlace> ModelRenderer::nodePlace(std::string_view node) const {
  const ModelAsset* asset = model ? findModel(model.name) : nullptr;
  const int index = asset ? asset->findNode(node) : -1;
  if (index < 0) return std::nullopt;
  static PoseScratch scratch;  // the frame's one thread asks; kept to spare the allocations
  // The turns are already in the pose that scratch.posed points to, so the walk below includes
  // them. That pointer leads into `scratch` and holds until the next call overwrites it.
  poseNodes(*asset, current, previous, blend, scratch, nodeTurns);
  const Mat4& inModel = scratch.nodes[static_cast<std::size_t>(index)];
  Quat turned = Quat::identity();
  // Climbs from the node to its root, putting each parent's rotation on the left: for a root r
  // with child c the result is r * c. Built from the pose's rotations rather than read out of the
  // matrix, which has scale mixed in; each is normalised because interpolated rotations are only
  // roughly unit.
  for (int n = index; n >= 0; n = asset->nodes[static_cast<std::size_t>(n)].parent) {
    turned = normalized((*scratch.posed)[static_cast<std::size_t>(n)].rotation) * turned;
  }
  const Transform& t = entity().transform();
  return NodePlace{t.transformPoint({inModel.at(0, 3), inModel.at(1, 3), inModel.at(2, 3)}),
                   normalized(t.rotation() * turned)};
}

void ModelNodeLink::onLateFrame() {
  ModelRenderer* renderer = model ? model->get<ModelRenderer>() : nullptr;
  if (!renderer) return;
  // The link's rotation as seen from the model: with the model at yaw 30 and this entity at yaw
  // 50, the node turns by 20. Equal rotations give the identity and leave the clip's pose as it
  // is.
  const Quat relative = inverse(model->transform().rotation()) * transform().rotation();
  renderer->turnNode(node, normalized(relative));
}

// The place includes the turns recorded so far; one set after this has run shows up at the next
// call. Without a renderer or a node of that name the entity stays where it is.
void ModelNodeFollower::onLateFrame() {
  const ModelRenderer* renderer = model ? model->get<ModelRenderer>() : nullptr;
  const std::optional<NodePlace> place = renderer ? renderer->nodePlace(node) : std::nullopt;
  if (!place) return;
  // Only a change moves the entity: a still part leaves its colliders unsynced.
  Transform& t = transform();
  if (t.position() != place->position) t.setPosition(place->position);
  if (t.rotation() != place->rotation) t.setRotation(place->rotation);
}

namespace {

std::string shownClip(const ModelRenderer& r) { return r.current.clip; }

const PropertyRegistration<ModelRenderer> registration(
    "ModelRenderer", [](TypeBuilder<ModelRenderer>& t, std::vector<FieldInfo>& fields) {
      t.field("model", &ModelRenderer::model)
          .field("tint", &ModelRenderer::tint)
          .field("castShadows", &ModelRenderer::castShadows);
      fields.push_back(readOnlyField<ModelRenderer>("clip", &shownClip));
    });

const Registration<ModelNodeLink> linkRegistration(
    "ModelNodeLink", [](TypeBuilder<ModelNodeLink>& t) {
      t.field("model", &ModelNodeLink::model).field("node", &ModelNodeLink::node);
      t.requiredRef<ModelRenderer>("model", &ModelNodeLink::model);
    });

const Registration<ModelNodeFollower> followerRegistration(
    "ModelNodeFollower", [](TypeBuilder<ModelNodeFollower>& t) {
      t.field("model", &ModelNodeFollower::model).field("node", &ModelNodeFollower::node);
      t.requiredRef<ModelRenderer>("model", &ModelNodeFollower::model);
    });

}  // namespace

}  // namespace dt
