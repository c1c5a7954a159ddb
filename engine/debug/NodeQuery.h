// Finding nodes the way QA names them, and writing the whole tree out: the `@X` selector of scripted
// runs and tests, and `dump`.
//
// `@X` names the topmost visible node whose name path ends with X ("bg/Button3"), whose image is X
// ("playingScence/boybook.png") or that was loaded from the editor file X ("playButtonAnimation.csb");
// when no visible node matches, an invisible one is taken, so a drop target can be aimed at.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Geometry.h"

namespace tl {

class Node;
class Scene;

// Names from the scene down to the node, unnamed nodes left out: "bg/Button3".
std::string namePath(const Node* node);
// The image a node shows, or "".
std::string imageOf(const Node* node);
// The editor file a node was loaded from (its root only), or "". Set by the editor-scene loader.
void setEditorFileLookup(std::function<std::string(const Node*)> lookup);
std::string editorFileOf(const Node* node);

// A screen is a plain scene holding one layer of the screen's class: its name is that class
// ("GamePlaySceneSpa"); any other scene goes by its own class; "none" for no scene.
std::string screenName(const Scene* scene);

// Visible = the node and every ancestor visible.
bool isShown(const Node* node);

Node* findTarget(Node* root, const std::string& selector);
// The centre of the node's box in world space.
Vec2 worldCentre(const Node* node);
// Axis-aligned world box of the node's content.
Rect worldBox(const Node* node);

// The whole tree as JSON: name, type, image, file, visible, z, world box, children.
std::string dumpTree(const Node* root);

}  // namespace tl
