// The UI's own sound: one flat source for every button's click, not one per button and scene.
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace dt {

namespace {

const AudioClip kClick{"click"};

AudioSource& uiSource(World& world) {
  for (Entity* root : world.roots()) {
    if (root->isDestroyed() || root->name() != kUiSoundName) continue;
    if (auto* source = root->get<AudioSource>()) return *source;
  }
  Entity& root = world.createEntity(kUiSoundName);
  world.keepOnLoad(root);
  auto* source = root.add<AudioSource>();
  source->spatialBlend = 0;
  return *source;
}

}  // namespace

void playUiClick(World& world) { uiSource(world).playOneShot(kClick); }

}  // namespace dt
