// Finding the parts of an editor scene: by a path of child names from a root ("body/head/lips", as
// timeline tracks name them) and by a bone's name anywhere below a root (bones are plain named nodes).
#pragma once

#include <string>

namespace tl {

class Node;

// Child names from `root` down; "" is the root itself. Null when a step is missing or the path has an
// empty segment ("a//b", "/a"); a screen counts on what it looks up, so a miss under a real root is
// logged once: "missing node: PATH in FILE" (FILE: the editor file the root came from, or its name
// path), which scripted runs trace and acceptance runs fail on.
Node* findByPath(Node* root, const std::string& path);

// The first node named `name` in a depth-first walk (the root, then each child's subtree in child
// order), or null, logged once as above.
Node* findBone(Node* root, const std::string& name);

// The same lookups for a node that may rightly be absent: nothing is logged.
Node* findByPathIfAny(Node* root, const std::string& path);
Node* findBoneIfAny(Node* root, const std::string& name);

// Each missing node is said again after this (tests start from a clean slate).
void forgetMissingNodes();
inline Node* seekNodeByName(Node* root, const std::string& name) {
    return findBone(root, name);
}

}  // namespace tl
