/*
 * Turns a node tree into names, selector matches and JSON. A selector is compared with strings
 * derived from each node: the name path built by walking its parents, the image found by a cast to
 * Sprite, and the editor file asked of an installed lookup. The search and the JSON dump use the
 * same image and file helpers, so what the dump prints for those is what a selector matches.
 * Editor files match only once the lookup has been installed.
 */
#include "engine/debug/NodeQuery.h"

#include <cxxabi.h>
#include <jansson.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsWorld.h"

namespace tl {

namespace {

// Built on first use, so it exists whenever a caller installs a lookup; until then the function is
// empty and editorFileOf gives "".
std::function<std::string(const Node*)>& fileLookup() {
    static std::function<std::string(const Node*)> lookup;
    return lookup;
}

// "x/y" ends with "y" and "x/y", not with "/y" or "x/".
bool endsWithPath(const std::string& whole, const std::string& tail) {
    // The size test also keeps the subtractions below from wrapping around.
    if (tail.empty() || tail.size() > whole.size()) return false;
    if (whole.compare(whole.size() - tail.size(), tail.size(), tail) != 0) return false;
    // A match must start at a path segment. In "bg/Button3" (10 characters) "Button3" passes
    // because index 10 - 7 - 1 = 2 is '/', while "ton3" fails because index 5 is 't'.
    return whole.size() == tail.size() || whole[whole.size() - tail.size() - 1] == '/';
}

std::string className(const Node* node) {
    int status = 0;
    const char* raw = typeid(*node).name();
    // __cxa_demangle returns malloc'd memory, hence std::free as the deleter. On failure it
    // returns null and the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(raw, nullptr, nullptr, &status), std::free);
    std::string s = name ? name.get() : raw;
    if (s.rfind("tl::", 0) == 0) s = s.substr(4);
    return s;
}

}  // namespace

std::string screenName(const Scene* scene) {
    if (!scene) return "none";
    // typeid compares exact types where dynamic_cast would also accept subclasses, so a class
    // derived from Scene keeps its own name.
    const bool engineScene = typeid(*scene) == typeid(Scene) || typeid(*scene) == typeid(PhysicsScene);
    if (engineScene && !scene->getChildren().empty()) return className(scene->getChildren().front());
    return className(scene);
}

std::string namePath(const Node* node) {
    std::vector<const std::string*> names;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->getName().empty()) names.push_back(&n->getName());
    std::string path;
    // The names were gathered from the node upwards, so they are joined in reverse to put the
    // outermost first.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

std::string imageOf(const Node* node) {
    if (auto* s = dynamic_cast<const Sprite*>(node)) return s->getImageFile();
    return "";
}

void setEditorFileLookup(std::function<std::string(const Node*)> lookup) { fileLookup() = std::move(lookup); }

std::string editorFileOf(const Node* node) { return fileLookup() ? fileLookup()(node) : ""; }

bool isShown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

Node* findTarget(Node* root, const std::string& selector) {
    if (!root || selector.empty()) return nullptr;
    std::vector<Node*> order;
    root->collectDrawOrder(order);
    Node* hidden = nullptr;
    // The node drawn last is the topmost.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Node* n = *it;
        bool match = endsWithPath(namePath(n), selector) || endsWithPath(imageOf(n), selector) ||
                     endsWithPath(editorFileOf(n), selector);
        if (!match) continue;
        if (isShown(n)) return n;
        // Only the first hidden match is kept, which is the topmost one; the walk goes on because
        // a shown node further down still wins.
        if (!hidden) hidden = n;
    }
    return hidden;
}

Rect worldBox(const Node* node) {
    Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
}

Vec2 worldCentre(const Node* node) {
    Rect box = worldBox(node);
    return {box.midX(), box.midY()};
}

namespace {

json_t* dumpNode(const Node* node) {
    // The _new calls take over the reference of the value they are given, so releasing the root
    // object later frees the whole tree. Text that is not valid UTF-8 makes json_string return
    // null, and that key is then left out.
    json_t* j = json_object();
    json_object_set_new(j, "type", json_string(className(node).c_str()));
    if (!node->getName().empty()) json_object_set_new(j, "name", json_string(node->getName().c_str()));
    if (std::string img = imageOf(node); !img.empty()) json_object_set_new(j, "image", json_string(img.c_str()));
    if (std::string file = editorFileOf(node); !file.empty())
        json_object_set_new(j, "file", json_string(file.c_str()));
    if (node->getTag() != Node::kInvalidTag) json_object_set_new(j, "tag", json_integer(node->getTag()));
    json_object_set_new(j, "visible", json_boolean(node->isVisible()));
    json_object_set_new(j, "opacity", json_integer(node->getOpacity()));
    json_object_set_new(j, "z", json_integer(node->getLocalZOrder()));
    if (node->getGlobalZOrder() != 0) json_object_set_new(j, "globalZ", json_real(node->getGlobalZOrder()));
    Rect box = worldBox(node);
    json_object_set_new(j, "box", json_pack("[ffff]", box.minX(), box.minY(), box.size.width, box.size.height));
    if (node->getChildrenCount()) {
        json_t* kids = json_array();
        for (const Node* c : node->getChildren()) json_array_append_new(kids, dumpNode(c));
        json_object_set_new(j, "children", kids);
    }
    return j;
}

}  // namespace

std::string dumpTree(const Node* root) {
    if (!root) return "null\n";
    json_t* j = dumpNode(root);
    char* text = json_dumps(j, JSON_INDENT(1) | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(6));
    // json_dumps returns null on failure; otherwise the text is malloc'd and is freed here after
    // being copied.
    std::string out = text ? text : "null";
    std::free(text);
    json_decref(j);
    return out + "\n";
}

}  // namespace tl
