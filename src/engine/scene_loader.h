#pragma once
// Scene files: JSON trees of entities and their components' field values.
//
//   { "entities": [ { "name": "HUD", "active": true, "position": [0, 0, 0],
//                     "rotation": [0, 0, 0], "scale": [1, 1, 1], "tag": "Untagged", "layer": 5,
//                     "components": [ { "type": "UIText", "enabled": true,
//                                       "fields": { "text": "0" } } ],
//                     "children": [ ... ] } ] }
//
// Positions and rotations are relative to the parent; rotations are Euler angles in degrees.
// References are slash paths from a root of the same scene ("HUD/timer"). A file is checked whole
// before anything of it enters the world, including the field checks that component types declare
// (TypeBuilder::required and friends), which run once every field of the file is applied.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world_impl.h"

namespace dt {

/// The deepest entity tree a scene file may hold: roots are level 1. Deeper files are refused at
/// load (shipped scenes go 6 deep).
inline constexpr int kMaxSceneDepth = 64;
/// The deepest a field value may nest lists (a list of lists is 2).
inline constexpr int kMaxValueNesting = 8;

/// Builds the entities of a scene file without placing them in the world. On failure returns
/// nothing and sets `error` to one line naming the file, the entity and the field.
std::optional<StagedScene> stageScene(World& world, std::string_view text, const std::string& label,
                                      std::string& error);

/// The name a scene is known by: the build's scene list lets some scenes be asked for by another
/// name ("MainMenu" is the main menu, "mainmenu"). Any other name is its own.
std::string_view canonicalSceneName(std::string_view name);

/// The first "NAME.json" in the folders for the canonical name, or empty.
std::string findSceneFile(const std::vector<std::string>& folders, std::string_view name);
bool readTextFile(const std::string& path, std::string& out);

// defaultSceneFolders() is declared with the world's configuration (platform/world.h).

}  // namespace dt
