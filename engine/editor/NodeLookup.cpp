// Path and bone lookups over child names.
#include "engine/editor/NodeLookup.h"

#include <mutex>
#include <set>

#include "engine/core/Node.h"
#include "engine/debug/NodeQuery.h"
#include "engine/platform/Log.h"

namespace tl {

namespace {

// Guards the set of lines already logged; both the insert and the clear take it.
std::mutex missingMutex;
std::set<std::string>& missingSaid() {
    static std::set<std::string> said;
    return said;
}

// Where the lookup began, as a person looking for the node would search: its editor file, the
// nearest one above it, or its name path.
std::string whereOf(const Node* root) {
    // Starts at the root itself. If the file belongs to an ancestor, the root's name path is
    // added, as in "menu.csb (under bg/panel)".
    for (const Node* n = root; n; n = n->getParent()) {
        std::string file = editorFileOf(n);
        if (!file.empty()) return n == root ? file : file + " (under " + namePath(root) + ")";
    }
    std::string path = namePath(root);
    return path.empty() ? "an unnamed node" : path;
}

// Passes a hit straight through. A null root stays silent, since there was nothing to search.
Node* said(Node* root, const std::string& what, Node* found) {
    if (found || !root) return found;
    const std::string line = what + " in " + whereOf(root);
    {
        std::lock_guard<std::mutex> lock(missingMutex);
        // insert reports false for a line already in the set, so a repeated miss returns here
        // unlogged. The lock ends with this block and is not held while logging.
        if (!missingSaid().insert(line).second) return nullptr;
    }
    logTagged("editor", "missing node: %s", line.c_str());
    return nullptr;
}

}  // namespace

void forgetMissingNodes() {
    std::lock_guard<std::mutex> lock(missingMutex);
    missingSaid().clear();
}

Node* findByPath(Node* root, const std::string& path) { return said(root, path, findByPathIfAny(root, path)); }

Node* findBone(Node* root, const std::string& name) { return said(root, name, findBoneIfAny(root, name)); }

Node* findByPathIfAny(Node* root, const std::string& path) {
    Node* node = root;
    size_t begin = 0;
    while (node && begin < path.size()) {
        size_t slash = path.find('/', begin);
        size_t end = slash == std::string::npos ? path.size() : slash;
        // An empty segment: "/a" stops here at once, "a//b" on its second step.
        if (end == begin) return nullptr;
        node = node->getChildByName(path.substr(begin, end - begin));
        if (slash == std::string::npos) break;
        begin = slash + 1;
        // Without this, "a/" would end the loop with begin at the path's size and return the node
        // for "a".
        if (begin == path.size()) return nullptr;  // trailing slash
    }
    return node;
}

Node* findBoneIfAny(Node* root, const std::string& name) {
    // Unnamed nodes have an empty name, so an empty search would otherwise match the first of
    // them.
    if (!root || name.empty()) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren())
        if (Node* found = findBoneIfAny(child, name)) return found;
    return nullptr;
}

}  // namespace tl
