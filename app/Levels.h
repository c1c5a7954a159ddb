// The ten levels and the scene each one opens with: what the level map's buttons, the level-up panel
// and every activity's next button start. A level whose first scene is not in the game yet has no
// factory; pressing for it starts nothing.
#pragma once

#include <span>

namespace tl {
class Scene;
}

namespace levels {

using SceneFactory = tl::Scene* (*)();

struct Level {
    int number;                 // 1-10
    const char* firstScene;     // its class, for logs and tools
    SceneFactory createScene;   // null while the scene is not built
};

std::span<const Level> all();
// Null outside 1-10.
const Level* find(int number);
// A new first scene of that level, or null (no such level, or not built yet).
tl::Scene* createFirstScene(int number);
// The level map, where every home button inside a level leads; null while it is not built.
SceneFactory levelMap();

}  // namespace levels
