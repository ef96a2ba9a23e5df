#include "app/play_session.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>

#include "app/audio_mixer.h"
#include "app/combat_effect_overlay.h"
#include "app/debug_key.h"
#include "app/debug_shape_renderer.h"
#include "app/frame_pacer.h"
#include "app/frame_stats.h"
#include "app/game_window.h"
#include "app/imgui_layer.h"
#include "app/input_mapping.h"
#include "app/scene_renderer.h"
#include "app/screenshot.h"
#include "app/stand_in_crowd.h"
#include "app/start_scenes.h"
#include "app/subcommand.h"
#include "app/texture_cache.h"
#include "app/ui_renderer.h"
#include "driver/replay/replay_writer.h"
#include "engine/asset_folders.h"
#include "engine/data_folder_lock.h"
#include "engine/game_viewport.h"
#include "engine/scene_loader.h"
#include "frontend/open_address.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_settings.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace dt::app {

namespace {

using Clock = std::chrono::steady_clock;

// A frame that took longer (a stall, a dragged window) counts as this long, so that the game
// never leaps ahead by seconds at once.
constexpr double kLongestFrame = 0.1;
// Pictures are taken at a steady 60 frames a second of game time, so they come out the same on
// a fast machine and a slow one.
constexpr float kScreenshotFrame = 1.0f / 60.0f;

std::string startScene(const World& world, const std::string& asked) {
  if (!asked.empty()) return asked;
  for (const char* name : kStartScenes) {
    if (!world.sceneFile(name).empty()) return name;
  }
  return kStartScenes.back();
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Mouse-look: SDL's relative mode hides the cursor, keeps it in the window and reports movement
// only; leaving it shows the cursor again where it was.
void holdPointer(bool hold) {
  const bool held = SDL_GetRelativeMouseMode() == SDL_TRUE;
  if (hold != held) SDL_SetRelativeMouseMode(hold ? SDL_TRUE : SDL_FALSE);
}

}  // namespace

int runPlay(const PlayOptions& options) {
  const std::string dataFolder = defaultDataFolder(options.dataFolder);
  std::string lockError;
  const std::optional<DataFolderLock> folderLock = DataFolderLock::take(dataFolder, lockError);
  if (!folderLock) {
    std::cerr << "deadtime play: " << lockError << "\n";
    return kDataFolderInUse;
  }
  std::unique_ptr<SettingsStore> store = openSettingsStore(dataFolder);
  WorldConfig config;
  config.sceneFolders = defaultSceneFolders();
  config.settings = store.get();
  config.seed = options.seed ? *options.seed : std::random_device{}();
  if (!options.seed) log::info("seed " + std::to_string(config.seed));

  // Audio first: the clips' lengths must be known before the scene's first sound plays.
  const std::vector<std::string> assets = defaultAssetFolders();
  AudioMixer mixer(assets);

  // The scene before the window, so that a wrong name is told apart from a missing display.
  World world(config);
  world.input().setScreenSize(
      gameViewport({static_cast<float>(options.width), static_cast<float>(options.height)}).size);
  const std::string first = startScene(world, options.scene);
  // The replay opens with the store as it was before the scene's first handlers ran.
  std::ofstream recordFile;
  std::optional<replay::ReplayWriter> recorder;
  if (!options.record.empty()) {
    recordFile.open(options.record, std::ios::binary | std::ios::trunc);
    if (!recordFile) {
      std::cerr << "deadtime play: cannot write the replay \"" << options.record << "\"\n";
      return kUsageError;
    }
    recorder.emplace(recordFile);
    recorder->comment("A session of `deadtime play`; `deadtime run` replays it.");
    recorder->start(config.seed, store->entries(), first, world.input().screenSize());
  }
  if (!world.loadSceneNow(first)) {
    std::cerr << "deadtime play: cannot load scene \"" << first << "\"\n";
    return kUsageError;
  }
  if (options.standIns > 0) {
    spawnStandInCrowd(world, options.standIns,
                      options.standInBoxes ? StandInLook::Box : StandInLook::Model);
  }
  // The view belongs to the world, not to its scene: switched on, it stays on through loads.
  DebugView& debug = debugView(world);
  debug.setEnabled(options.debugShapes);
  const CombatEffects& effects = combatEffects(world);

  std::string error;
  // Pictures count fixed frames and need no pace; everything else runs at the display's pace and
  // never faster than asked (--fps 0: as fast as it goes, for measuring).
  const int fps = options.screenshot.empty() ? options.fps : 0;
  std::unique_ptr<GameWindow> window =
      GameWindow::open("Deadtime", options.width, options.height, fps > 0, error);
  if (!window) {
    std::cerr << "deadtime play: " << error << "\n";
    return kNoDisplay;
  }
  TextureCache textures(assets);
  SceneRenderer scene(textures);
  DebugShapeRenderer debugShapes;
  if (!scene.init(error) || !debugShapes.init(error)) {
    std::cerr << "deadtime play: the OpenGL driver refused the renderer: " << error << "\n";
    return kNoDisplay;
  }
  ImGuiLayer imgui(*window);
  UiRenderer ui(textures, imgui.fonts());
  InputMapping inputs(world.input(), recorder ? &*recorder : nullptr);
  // A screen that takes touches is played by touch until a key or the mouse says otherwise.
  world.input().setTouchInUse(SDL_GetNumTouchDevices() > 0);
  FrameStats stats(10);
  FramePacer pacer(fps);

  // In a window the game can end itself (the menu's Quit) and open the store page in a browser.
  Application& app = application();
  app.setAddressOpener(launchSystemBrowser);
  app.setQuitHandler({});

  Clock::time_point last = Clock::now();
  for (int frame = 1;; ++frame) {
    const Clock::time_point start = Clock::now();
    // 1. Events.
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) quit = true;
      if (handleDebugKey(event, debug)) continue;
      imgui.processEvent(event);
      inputs.handle(event, window->size());
    }
    // The session's own presses, at the window's centre for a mouse button.
    for (const SDL_Event& press : scriptedEvents(options.presses, frame, window->size() * 0.5f)) {
      inputs.handle(press, window->size());
    }
    if (quit || app.quitRequested()) break;

    // 2. The world's frame.
    const double real = std::min(seconds(start - last), kLongestFrame);
    last = start;
    // The game's screen is the window, or the 16:9 strip of a portrait one.
    const ScreenRect viewport = gameViewport(window->size());
    const Vec2 screen = viewport.size;
    world.input().setScreenSize(screen);
    const float dt = options.screenshot.empty() ? static_cast<float>(real) : kScreenshotFrame;
    if (recorder) recorder->frame(dt, screen);
    world.frame(dt);
    holdPointer(inputs.capture(world.input().pointerCaptureWanted()));
    for (const std::string& address : takeFailedBrowserLaunches()) {
      frontend::sayNoBrowser(world, address);
    }
    mixer.update(world);
    const Clock::time_point updated = Clock::now();

    // 3. Drawing: the 3D view, the debug shapes in it, the fight's effects, then the UI over all.
    const Vec2 drawable = window->drawableSize();
    scene.setShadows(store->getInt(kShadowsKey, 1) != 0);
    scene.draw(world, drawable, viewportInPixels(viewport, window->size(), drawable),
               viewNudge(effects));
    debugShapes.draw(debug.shapes(), scene.lastView());
    imgui.beginFrame(screen);
    drawCombatEffects(effects, scene.lastView(), viewport, *imgui.drawList());
    ui.draw(world, viewport, *imgui.drawList());
    imgui.endFrame();

    const bool lastFrame = options.frames > 0 && frame >= options.frames;
    if (lastFrame && !options.screenshot.empty()) {
      if (!saveScreenshot(options.screenshot, drawable, error)) {
        std::cerr << "deadtime play: " << error << "\n";
        return 1;
      }
      std::cout << "screenshot " << options.screenshot << " (" << drawable.x << "x" << drawable.y
                << ", frame " << frame << ")\n";
    }
    window->swap();
    const Clock::time_point swapped = Clock::now();
    if (lastFrame) {
      stats.add(seconds(swapped - start), seconds(updated - start), seconds(swapped - start));
      break;
    }
    pacer.waitForNextFrame();
    stats.add(seconds(Clock::now() - start), seconds(updated - start), seconds(swapped - start));
  }
  if (recorder) recorder->finish(world);
  if (options.stats) {
    std::cout << stats.summary() << " at " << window->drawableSize().x << "x"
              << window->drawableSize().y << ", " << scene.drawnLastFrame() << " shapes, "
              << (fps > 0 ? "paced to at most " + std::to_string(fps) + " fps" : "unpaced") << "\n";
  }
  return 0;
}

}  // namespace dt::app
