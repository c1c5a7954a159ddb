// A decoded image the renderer can draw: size, RGBA8 pixels (straight alpha, rows top to bottom), the
// file it came from, and one slot where the render backend keeps its own copy (a GPU texture). The
// engine never looks inside that slot; the backend's releaser frees it when the texture dies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/media/Image.h"

namespace tl {

class Texture : public Ref {
public:
    using BackendReleaser = std::function<void(void* handle)>;

    // `file` is the name the game asked for, `path` where it was found (either may be empty for
    // textures made in code). Null for an empty image.
    static Texture* create(Image image, const std::string& file = {}, const std::string& path = {});
    bool init(Image image, const std::string& file, const std::string& path);
    ~Texture() override;

    int getWidth() const { return image_.width; }
    int getHeight() const { return image_.height; }
    Size getContentSize() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }
    const PixelBuffer& getPixels() const { return image_.pixels; }
    // Every pixel fully opaque; worked out on the first question, then remembered.
    bool isOpaque() const;
    const std::string& getFile() const { return file_; }
    const std::string& getPath() const { return path_; }

    // The backend's handle; a new one releases the old one first.
    void setBackendHandle(void* handle, BackendReleaser releaser);
    void* getBackendHandle() const { return backendHandle_; }

private:
    void releaseBackendHandle();

    Image image_;
    mutable signed char opaque_ = -1;  // not yet known
    std::string file_;
    std::string path_;
    void* backendHandle_ = nullptr;
    BackendReleaser releaser_;
};

}  // namespace tl
