// Texture lifetime and its backend slot.
#include "engine/media/Texture.h"

#include <utility>

namespace tl {

Texture* Texture::create(Image image, const std::string& file, const std::string& path) {
    return makeAutoreleased<Texture>(std::move(image), file, path);
}

bool Texture::init(Image image, const std::string& file, const std::string& path) {
    // The sides are checked first, so a negative one cannot become a huge size_t in the product. A
    // 2 x 3 image must bring exactly 24 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        return false;
    }
    image_ = std::move(image);
    file_ = file;
    path_ = path;
    return true;
}

bool Texture::isOpaque() const {
    if (opaque_ < 0) {
        opaque_ = 1;
        // Alpha is the fourth byte of each pixel, so the scan reads indices 3, 7, 11 and stops at
        // the first value below 255.
        for (size_t i = 3; i < image_.pixels.size(); i += 4) {
            if (image_.pixels[i] != 255) {
                opaque_ = 0;
                break;
            }
        }
    }
    return opaque_ == 1;
}

Texture::~Texture() {
    releaseBackendHandle();
}

void Texture::setBackendHandle(void* handle, BackendReleaser releaser) {
    // Releasing here would free the very handle being kept, so only the releaser is swapped.
    if (handle == backendHandle_) {
        releaser_ = std::move(releaser);
        return;
    }
    releaseBackendHandle();
    backendHandle_ = handle;
    releaser_ = std::move(releaser);
}

void Texture::releaseBackendHandle() {
    // Both members are emptied before the releaser runs, so a call back into this texture finds no
    // handle to release twice.
    void* handle = std::exchange(backendHandle_, nullptr);
    BackendReleaser releaser = std::move(releaser_);
    releaser_ = nullptr;
    if (handle && releaser) releaser(handle);
}

}  // namespace tl
