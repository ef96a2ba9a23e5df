#pragma once
// The whole state of a world as JSON, for the scenario driver's `dump` and `deadtime dump`:
//
//   { "scene": "Gameplay",
//     "clock": { "frameCount": 1, "gameTime": 0.016667, "timeScale": 1, ... every Clock field },
//     "store": [ { "key": "coinsvalue", "type": "int", "value": 20 }, ... ]      (by key)
//     "entities": [ { "name": "timer", "path": "HUD/timer", "tag": "Untagged", "layer": 5,
//                     "activeSelf": true, "activeInHierarchy": true,
//                     "position": [x, y, z], "rotation": [pitch, yaw, roll],     (world space)
//                     "components": [ { "type": "UIText", "enabled": true,
//                                       "fields": { "text": "0" } } ] }, ... ] }
//
// Entities come in creation order, components in the order they were added, fields by name;
// references are written as entity paths. Numbers that are floats in the engine are written as
// the shortest decimal that reads back as the same float, so two runs that agree frame for frame
// print the same text.
#include <nlohmann/json.hpp>
#include <string>

namespace dt {

class World;

nlohmann::json dumpState(World& world);

/// dumpState() as indented text. Stored strings and names are bytes that need not be UTF-8 (a
/// damaged file, a script's `store set`); such bytes print as U+FFFD instead of ending the program.
std::string dumpStateText(World& world);

}  // namespace dt
