// The editor-scene loader: node types, properties, nested files and the file-of-root table.
#include "engine/editor/SceneLoader.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/debug/NodeQuery.h"
#include "engine/editor/SceneJson.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/TextureCache.h"
#include "engine/nodes/Button.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"

namespace tl {
namespace {

using editor::Field;
using editor::SceneFault;

// A file that includes a file that includes ... stops here; deep enough for any real screen.
constexpr size_t kMaxNesting = 8;

// --- which file a root came from -----------------------------------------------------------------

struct FileEntry {
    WeakRef<Node> node;  // an address reused by a later node must not inherit the file
    std::string file;
};

struct FileTable {
    std::unordered_map<const Node*, FileEntry> entries;
    size_t sweepAt = 64;
};

FileTable& fileTable() {
    static FileTable table;
    return table;
}

void rememberFile(Node* root, const std::string& file) {
    FileTable& t = fileTable();
    if (t.entries.size() >= t.sweepAt) {
        std::erase_if(t.entries, [](const auto& e) { return e.second.node.expired(); });
        t.sweepAt = std::max<size_t>(64, t.entries.size() * 2);
    }
    t.entries[root] = {WeakRef<Node>(root), file};
}

// --- building ------------------------------------------------------------------------------------

class Builder {
public:
    // The files being built, outermost first: a nested file already on it includes itself.
    std::vector<std::string> stack;

    // The root of `file`, or null with its line logged.
    Node* buildFile(const std::string& file) {
        editor::JsonDoc doc = editor::readSceneDocument(file);
        if (!doc) return nullptr;
        if (stack.empty()) preloadImages(doc.get(), file);
        stack.push_back(file);
        Node* root = nullptr;
        try {
            Field top(doc.get(), "");
            if (Field version = top["version"]; version.present() && version.integer() != 1)
                version.fail("expected version 1");
            Field rootField = top["root"];
            if (!rootField.present()) rootField.fail("missing");
            root = buildNode(rootField);
        } catch (const SceneFault& fault) {
            editor::logFault(file, fault);
            root = nullptr;
        }
        stack.pop_back();
        if (root) rememberFile(root, file);
        return root;
    }

private:
    // Hands every picture of the file and the files it nests to the texture cache in one go, so they
    // decode side by side. Quiet and forgiving: a fault found here is logged when its node is built.
    void preloadImages(json_t* top, const std::string& file) {
        std::vector<std::string> images;
        std::vector<std::string> files{file};
        collectImages(json_object_get(top, "root"), images, files);
        TextureCache::instance().preload(images);
    }

    void collectImages(json_t* node, std::vector<std::string>& images, std::vector<std::string>& files) {
        if (!json_is_object(node)) return;
        auto text = [&](const char* key) -> const char* {
            json_t* v = json_object_get(node, key);
            return json_is_string(v) ? json_string_value(v) : nullptr;
        };
        const char* type = text("type");
        std::string kind = type ? type : "";
        if (kind == "sprite") {
            const char* image = text("image");
            if (image && !SpriteFrameCache::instance().getSpriteFrameByName(image)) images.emplace_back(image);
        } else if (kind == "button") {
            for (const char* key : {"normal", "pressed", "disabled"})
                if (const char* image = text(key); image && *image) images.emplace_back(image);
        } else if (kind == "file") {
            const char* nested = text("file");
            if (nested && files.size() < kMaxNesting && std::find(files.begin(), files.end(), nested) == files.end()) {
                std::string problem;
                editor::JsonDoc doc = editor::readSceneDocumentQuietly(nested, problem);
                if (doc) {
                    files.emplace_back(nested);
                    collectImages(json_object_get(doc.get(), "root"), images, files);
                    files.pop_back();
                }
            }
        }
        json_t* children = json_object_get(node, "children");
        size_t i;
        json_t* child;
        json_array_foreach(children, i, child) collectImages(child, images, files);
    }

    Node* buildNode(const Field& j) {
        if (!j.present() || !json_is_object(j.json())) j.fail("expected a node object");
        Field typeField = j["type"];
        if (!typeField.present()) typeField.fail("missing");
        const std::string type = typeField.string();

        // Whatever fails below is already logged by its creator and leaves a placeholder of the given
        // size, so the screen keeps its layout and names.
        Node* node = nullptr;
        bool sizedByImage = false;
        if (type == "node") {
            node = Node::create();
        } else if (type == "sprite") {
            Sprite* sprite = nullptr;
            if (Field image = j["image"]; image.present()) {
                std::string file = image.string();
                sprite = SpriteFrameCache::instance().getSpriteFrameByName(file)
                             ? Sprite::createWithSpriteFrameName(file)
                             : Sprite::create(file);
            }
            sizedByImage = sprite != nullptr;
            node = sprite ? sprite : Sprite::create();
        } else if (type == "particle") {
            Field plist = j["plist"];
            if (!plist.present()) plist.fail("missing");
            node = ParticleSystem::create(plist.string());
        } else if (type == "button") {
            Field normal = j["normal"];
            if (!normal.present()) normal.fail("missing");
            Field pressed = j["pressed"], disabled = j["disabled"];
            node = Button::create(normal.string(), pressed.present() ? pressed.string() : "",
                                  disabled.present() ? disabled.string() : "");
        } else if (type == "file") {
            node = buildNested(j["file"]);
        } else {
            typeField.fail("unknown node type \"" + type + "\"");
        }
        if (!node) node = Node::create();

        applyProperties(*node, j, sizedByImage);

        if (Field children = j["children"]; children.present()) {
            for (size_t i = 0, n = children.size(); i < n; ++i) node->addChild(buildNode(children.at(i)));
        }
        return node;
    }

    Node* buildNested(const Field& fileField) {
        if (!fileField.present()) fileField.fail("missing");
        const std::string file = fileField.string();
        if (std::find(stack.begin(), stack.end(), file) != stack.end()) {
            editor::logFault(stack.back(), {fileField.path(), file + " includes itself"});
            return nullptr;
        }
        if (stack.size() >= kMaxNesting) {
            editor::logFault(stack.back(), {fileField.path(), "files nested too deep"});
            return nullptr;
        }
        return buildFile(file);
    }

    static void applyProperties(Node& node, const Field& j, bool sizedByImage) {
        if (Field f = j["name"]; f.present()) node.setName(f.string());
        if (Field f = j["position"]; f.present()) node.setPosition(f.pair());
        if (Field f = j["anchor"]; f.present()) node.setAnchorPoint(f.pair());
        if (Field f = j["size"]; f.present()) {
            Vec2 s = f.pair();
            // A sprite whose image loaded knows its own size; buttons take the file's size as their box.
            if (!sizedByImage) node.setContentSize({s.x, s.y});
        }
        if (Field f = j["scale"]; f.present()) {
            if (f.isArray()) {
                Vec2 s = f.pair();
                node.setScaleX(s.x);
                node.setScaleY(s.y);
            } else {
                node.setScale(f.number());
            }
        }
        if (Field f = j["rotation"]; f.present()) node.setRotation(f.number());
        if (Field f = j["visible"]; f.present()) node.setVisible(f.boolean());
        if (Field f = j["opacity"]; f.present()) node.setOpacity(f.byte());
        if (Field f = j["color"]; f.present()) node.setColor(f.color());
        if (Field f = j["z"]; f.present()) node.setLocalZOrder(f.integer());
        if (Field f = j["tag"]; f.present()) node.setTag(f.integer());
    }
};

}  // namespace

Node* loadScene(const std::string& file) {
    // Scripted runs and `dump` ask us which file a node came from.
    setEditorFileLookup(sceneFileOf);
    Builder builder;
    return builder.buildFile(file);
}

std::string sceneFileOf(const Node* node) {
    const FileTable& t = fileTable();
    auto it = t.entries.find(node);
    if (it == t.entries.end() || it->second.node.get() != node) return "";
    return it->second.file;
}

}  // namespace tl
