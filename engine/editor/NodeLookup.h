// Finding the parts of an editor scene: by a path of child names from a root ("body/head/lips", as
// timeline tracks name them) and by a bone's name anywhere below a root (bones are plain named nodes).
#pragma once

#include <string>

namespace tl {

class Node;

// Child names from `root` down; "" is the root itself. Null when a step is missing or the path has an
// empty segment ("a//b", "/a").
Node* findByPath(Node* root, const std::string& path);

// The first node named `name` in a depth-first walk (the root, then each child's subtree in child
// order), or null.
Node* findBone(Node* root, const std::string& name);
inline Node* seekNodeByName(Node* root, const std::string& name) {
    return findBone(root, name);
}

}  // namespace tl
