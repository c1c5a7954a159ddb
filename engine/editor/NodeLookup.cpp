// Path and bone lookups over child names.
#include "engine/editor/NodeLookup.h"

#include "engine/core/Node.h"

namespace tl {

// Each step looks up one segment by name, so "a/b" finds a under root, then b under a. An empty
// path returns root; a missing child or an empty segment, as in "a//b", gives null.
Node* findByPath(Node* root, const std::string& path) {
    Node* node = root;
    size_t begin = 0;
    while (node && begin < path.size()) {
        size_t slash = path.find('/', begin);
        size_t end = slash == std::string::npos ? path.size() : slash;
        if (end == begin) return nullptr;
        node = node->getChildByName(path.substr(begin, end - begin));
        if (slash == std::string::npos) break;
        begin = slash + 1;
        if (begin == path.size()) return nullptr;  // trailing slash
    }
    return node;
}

// Depth-first from root itself, so a deep match under an earlier child beats a shallow one under a
// later child.
Node* findBone(Node* root, const std::string& name) {
    if (!root || name.empty()) return nullptr;
    if (root->getName() == name) return root;
    for (Node* child : root->getChildren())
        if (Node* found = findBone(child, name)) return found;
    return nullptr;
}

}  // namespace tl
