#pragma once
// A world for the front end's tests: a scene folder of its own per test, scenes written into it as
// text, a clock to run, and look-ups by path.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/audio.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/scene_folder.h"

namespace frontend_test {

inline constexpr float kFrame = 1.0f / 60;

/// The source tree's shipped scenes.
inline std::string shippedScenes() { return std::string(DT_SOURCE_DIR) + "/scenes"; }

class FrontendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::log::setEcho(false);
    dt::log::clear();
    dt::clearAudioPlayRecords();
    dt::application().reset();
    // Every scene a screen leads to exists, so that a load can be seen to happen.
    for (const char* name : {"mainmenu", "Gameplay", "gunselection"}) {
      scenes.write(name, R"({"entities": [{"name": "stand-in"}]})");
    }
  }
  void TearDown() override {
    dt::application().reset();
    dt::log::setEcho(true);
  }

  void load(const std::string& name, const std::string& text) {
    scenes.write(name, text);
    ASSERT_TRUE(world.loadSceneNow(name)) << lastLog();
  }
  void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  dt::Entity& entity(const std::string& path) const {
    dt::Entity* e = world.findIncludingInactive(path);
    EXPECT_NE(e, nullptr) << path;
    if (!e) throw std::runtime_error("no entity " + path);
    return *e;
  }
  template <class T>
  T& component(const std::string& path) const {
    T* c = entity(path).get<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  std::string text(const std::string& path) const { return component<dt::UIText>(path).text(); }
  bool active(const std::string& path) const { return entity(path).activeInHierarchy(); }
  bool logged(const std::string& line) const {
    for (const auto& l : dt::log::lines()) {
      if (l.text == line) return true;
    }
    return false;
  }
  bool loggedContaining(const std::string& part) const {
    for (const auto& l : dt::log::lines()) {
      if (l.text.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::string lastLog() const {
    return dt::log::lines().empty() ? std::string() : dt::log::lines().back().text;
  }
  /// Clips played on the source at `path`, oldest first.
  std::vector<std::string> playedOn(const std::string& path) const {
    std::vector<std::string> out;
    for (const dt::AudioPlayRecord& r : dt::audioPlayRecords()) {
      if (r.entityPath == path) out.push_back(r.clip.name);
    }
    return out;
  }
  dt::SettingsStore& store() { return world.settings(); }

  dt::test::SceneFolder scenes{"frontend"};
  dt::World world{dt::WorldConfig{{scenes.path()}, nullptr, 7}};
};

/// A UI text entity.
inline std::string uiText(const std::string& name, const std::string& text = "",
                          bool active = true) {
  return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
         R"(, "components": [{"type": "UIText", "fields": {"text": ")" + text + R"("}}]})";
}

}  // namespace frontend_test
