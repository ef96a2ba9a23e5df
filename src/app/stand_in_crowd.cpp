#include "app/stand_in_crowd.h"

#include <cmath>
#include <string>

#include "engine/render_view.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/entity.h"
#include "platform/mesh.h"
#include "platform/model.h"
#include "platform/world.h"

namespace dt::app {

namespace {

struct Kind {
  const char* model;
  Color color;  ///< The box's, told apart by colour and build at a glance.
  Vec3 size;
};

constexpr Kind kKinds[] = {{"zombie_walker", {0.42f, 0.60f, 0.30f, 1}, {0.6f, 1.8f, 0.45f}},
                           {"zombie_mutant", {0.62f, 0.26f, 0.22f, 1}, {0.95f, 2.3f, 0.7f}},
                           {"zombie_knife", {0.55f, 0.62f, 0.78f, 1}, {0.45f, 1.4f, 0.35f}}};

// A walking zombie stands on its feet at the entity; its steps are out of time with its
// neighbours' so that the crowd does not move as one.
void lookModelled(Entity& e, const Kind& kind, int index) {
  auto* model = e.add<ModelRenderer>();
  model->model.name = kind.model;
  auto* animator = e.add<Animator>();
  animator->setStates({"walk"});
  animator->speed = 0.8f + 0.05f * static_cast<float>(index % 9);
}

void lookBoxed(Entity& e, const Kind& kind) {
  Vec3 at = e.transform().position();
  at.y = kind.size.y * 0.5f;
  e.transform().setPosition(at);
  auto* mesh = e.add<MeshRenderer>();
  mesh->size = kind.size;
  mesh->color = kind.color;
}

}  // namespace

void spawnStandInCrowd(World& world, int count, StandInLook look) {
  Vec3 eye{0, 1.7f, -8};
  Vec3 ahead{0, 0, 1};
  if (const Camera* camera = findMainCamera(world)) {
    eye = camera->transform().position();
    const Vec3 f = camera->transform().forward();
    if (Vec3 flat{f.x, 0, f.z}; lengthSquared(flat) > 1e-6f) ahead = normalized(flat);
  }
  const Vec3 side = normalized(cross(Vec3{0, 1, 0}, ahead));
  // Staggered rows that widen with distance, so that every box stays inside a 60-degree view
  // and few hide behind another.
  constexpr int kPerRow = 8;
  for (int i = 0; i < count; ++i) {
    const int row = i / kPerRow, column = i % kPerRow;
    const float distance = 8.0f + 3.0f * static_cast<float>(row);
    const float stagger = (row % 2) * 0.5f;
    const float across =
        (static_cast<float>(column) + stagger - (kPerRow - 1) * 0.5f) * distance * 0.2f;
    const Kind& kind = kKinds[i % 3];
    Vec3 at = eye + ahead * distance + side * across;
    at.y = 0;
    Entity& e = world.createEntity("StandIn" + std::to_string(i));
    e.transform().setPosition(at);
    e.transform().setRotation(lookRotation(Vec3{eye.x - at.x, 0, eye.z - at.z}));
    if (look == StandInLook::Model) {
      lookModelled(e, kind, i);
    } else {
      lookBoxed(e, kind);
    }
  }
}

}  // namespace dt::app
