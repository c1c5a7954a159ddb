#include "promotion/Promotion.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string>

#include "common/Servers.h"
#include "common/SettingsKeys.h"
#include "engine/net/Downloader.h"
#include "engine/media/Image.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/store/Settings.h"

using tl::Settings;
using namespace tl::network;

namespace {

constexpr double kConnectTimeout = 4;  // seconds
constexpr const char* kTag = "Get Response";
// The batches the three images travel in; their reports carry these.
constexpr const char* kExitLoader = "exitLoader";
constexpr const char* kPromotionLoader = "promotionLoader";
constexpr const char* kThumbLoader = "thumbLoader";

// Returned by reference so that shutdown can null the pointer and the next instance call makes a
// new object.
Promotion*& theObject() {
    static Promotion* object = nullptr;
    return object;
}

bool flag(const char* key) { return Settings::instance().getBool(key, false); }

// A whole 200 answer no longer than any feed can be, as text up to its first zero byte. Otherwise
// false, with one line saying which feed and why (the server's status, the transfer's own error: a
// time-out, a refused connection, ...).
bool goodResponse(const char* feed, HttpResponse* response, std::string& body) {
    std::string why;
    if (!response) {
        why = "no answer";
    } else if (!response->isSucceed()) {
        why = response->getErrorText().empty() ? "no answer" : response->getErrorText();
    } else if (response->getResponseCode() != 200) {
        why = "HTTP status " + std::to_string(response->getResponseCode());
    } else if (response->getResponseData().size() > promotion::kMaxFeedBytes) {
        why = "an answer of " + std::to_string(response->getResponseData().size()) +
              " bytes, longer than any feed (" + std::to_string(promotion::kMaxFeedBytes) + ")";
    }
    if (!why.empty()) {
        const std::string url = response && response->getHttpRequest() ? response->getHttpRequest()->getUrl() : "";
        tl::logTagged("promotion", "%s request failed: %s (%s)", feed, why.c_str(), url.c_str());
        return false;
    }
    const std::vector<char>& data = response->getResponseData();
    body.assign(data.begin(), std::find(data.begin(), data.end(), '\0'));
    return true;
}

// What each image is shown at. A picture may be twice as sharp, no larger: three images declaring
// 4096 x 2048 each would otherwise take a launch from 70 MB to nearly 300.
struct Shown {
    const char* fileName;
    int width, height;
};
constexpr Shown kShown[] = {{"exitImage.png", 400, 400}, {"adImage.png", 480, 640}, {"newImage.png", 240, 240}};

// A downloaded image goes in place only as a whole PNG no larger than its panel needs: a 200 answer
// that is an error page, cut short or broken is refused before it is stored, not found bad later.
FileCheck pictureCheck(const std::string& fileName) {
    int maxWidth = tl::kMaxImageSide, maxHeight = tl::kMaxImageSide;
    for (const Shown& shown : kShown)
        if (fileName == shown.fileName) maxWidth = 2 * shown.width, maxHeight = 2 * shown.height;
    return [maxWidth, maxHeight](std::span<const uint8_t> body) -> std::string {
        const std::optional<tl::ImageSize> size = tl::pngSize(body);
        if (!size) return "not a PNG picture (" + std::to_string(body.size()) + " bytes)";
        if (size->width > maxWidth || size->height > maxHeight)
            return "a picture of " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                   ", larger than the " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight) + " it may be";
        if (!tl::decodePng(body)) return "a broken PNG picture";
        return "";
    };
}

}  // namespace

void promotion::askForFeed(const char* path, FeedAnswer answer) {
    HttpClient* client = HttpClient::getInstance();
    client->setTimeoutForConnect(kConnectTimeout);
    // The game asks this client for feeds only: it stops reading where no feed goes on.
    client->setMaxResponseSize(kMaxFeedBytes);
    HttpRequest* request = HttpRequest::create();
    request->setUrl(servers().promotionUrl(path));
    request->setRequestType(HttpRequest::Type::GET);
    request->setTag(kTag);
    request->setResponseCallback(std::move(answer));
    client->send(request);
}

// One of the three images: where it lands, the keys that follow it, the batch it travels in.
struct Promotion::Image {
    const char* fileName;
    const char* pathKey;
    const char* completionKey;
    const char* batchId;
    // Lets startImage test and set the right one of the three started flags without knowing which
    // image it was given.
    bool Promotion::*started;
};

Promotion* Promotion::instance() {
    Promotion*& object = theObject();
    if (!object) object = new Promotion();
    return object;
}

bool Promotion::exists() { return theObject() != nullptr; }

void Promotion::shutdown() {
    Promotion*& object = theObject();
    delete object;
    object = nullptr;
}

// The callbacks hold a bare `this`, relying on the downloader being owned by this object. Feed
// requests go through the shared HttpClient instead, so their callbacks check alive_.
Promotion::Promotion() : downloader(std::make_unique<Downloader>()), alive_(std::make_shared<bool>(true)) {
    downloader->setErrorCallback([this](const DownloadError& e) { errorCallback(e); });
    downloader->setProgressCallback([this](int64_t total, int64_t done, const std::string& url, const std::string& id) {
        progressCallback(total, done, url, id);
    });
    downloader->setSuccessCallback([this](const std::string& url, const std::string& path, const std::string& id) {
        successCallback(url, path, id);
    });
}

// Defined here, where Downloader is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
Promotion::~Promotion() = default;

void Promotion::callForLinks() {
    auto& settings = Settings::instance();
    const bool wantExit = !flag(keys::downloadExitImageComplete);
    const bool wantPromotion = !(flag(keys::downloadAdImageComplete) && flag(keys::laodingImages));
    if (!wantExit && !wantPromotion) return;
    // No server configured: as if it could not be reached, without a request leaving the machine.
    if (!servers().hasPromotion()) {
        settings.setBool(keys::laodingImages, false);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    auto get = [alive, this](const char* path, void (Promotion::*done)(HttpClient*, HttpResponse*)) {
        // An answer that comes after a shutdown finds nobody to tell.
        promotion::askForFeed(path, [done, alive, this](HttpClient* c, HttpResponse* r) {
            if (!alive.expired()) (this->*done)(c, r);
        });
    };
    if (wantExit) get(promotion::kExitFeedPath, &Promotion::onHttpRequestCompleted);
    if (wantPromotion) get(promotion::kPromotionFeedPath, &Promotion::onHttpRequestCompleted2);
}

void Promotion::onHttpRequestCompleted(HttpClient*, HttpResponse* response) {
    auto& settings = Settings::instance();
    std::string body;
    if (!goodResponse("exit feed", response, body)) {
        settings.setBool(keys::laodingImages, false);
        return;
    }
    settings.setString(keys::rulesExitMetaResponce, body);
    exit = promotion::parseExitFeed(settings.getString(keys::rulesExitMetaResponce, ""));
    downLoadImageExit();
}

void Promotion::onHttpRequestCompleted2(HttpClient*, HttpResponse* response) {
    auto& settings = Settings::instance();
    std::string body;
    if (!goodResponse("promotion feed", response, body)) {
        settings.setBool(keys::laodingImages, false);
        return;
    }
    settings.setString(keys::rulesMetaResponce, body);
    promo = promotion::parsePromotionFeed(settings.getString(keys::rulesMetaResponce, ""));
    if (promo.useCase) settings.setInt(keys::useCase, *promo.useCase);
    if (promo.load) settings.setInt(keys::load, *promo.load);
    if (promo.show) settings.setInt(keys::show, *promo.show);
    if (!promo.newAppsImageUrl.empty()) downLoadImageThumb();
    if (!promo.featuredImageUrl.empty()) downLoadImagePro();
}

// The started flag is never lowered, so neither a second feed answer nor a failed download starts
// the image again until a new object is made.
void Promotion::startImage(const Image& image, const std::string& source) {
    if (this->*image.started) return;
    this->*image.started = true;
    auto& settings = Settings::instance();
    // Lowered before the download begins, because the path written next may name a file that is
    // not there yet. Readers must go by this flag, not by the path.
    settings.setBool(image.completionKey, false);
    settings.setString(image.pathKey, tl::FileUtils::instance().writablePath() + image.fileName);
    downloadImageFromUrl({source}, {image.fileName}, image.batchId);
}

void Promotion::downLoadImageExit() {
    startImage({"exitImage.png", keys::exitImagePath, keys::downloadExitImageComplete, kExitLoader,
                &Promotion::exitStarted},
               exit.imageUrl);
}

void Promotion::downLoadImagePro() {
    startImage({"adImage.png", keys::adImagePath, keys::downloadAdImageComplete, kPromotionLoader,
                &Promotion::featuredStarted},
               promo.featuredImageUrl);
}

void Promotion::downLoadImageThumb() {
    startImage({"newImage.png", keys::newImagePath, keys::downloadThumbImageComplete, kThumbLoader,
                &Promotion::sheetStarted},
               promo.newAppsImageUrl);
}

void Promotion::downloadImageFromUrl(const std::vector<std::string>& sources, const std::vector<std::string>& fileNames,
                                     const std::string& batchId) {
    Settings::instance().setBool(keys::laodingImages, true);
    DownloadUnits units;
    const std::string folder = tl::FileUtils::instance().writablePath();
    for (size_t i = 0; i < sources.size() && i < fileNames.size(); ++i)
        units.push_back({sources[i], folder + fileNames[i], sources[i], pictureCheck(fileNames[i])});
    downloader->setConnectionTimeout(kConnectTimeout);
    downloader->batchDownloadAsync(units, batchId);
}

// The identifier is matched against the batch ids, not the source addresses. Failures raise the
// same count in errorCallback, so it tells how many reports came, not how many images arrived.
void Promotion::successCallback(const std::string&, const std::string&, const std::string& identifier) {
    ++completions;
    auto& settings = Settings::instance();
    if (identifier == kExitLoader) settings.setBool(keys::downloadExitImageComplete, true);
    if (identifier == kPromotionLoader) settings.setBool(keys::downloadAdImageComplete, true);
    if (identifier == kThumbLoader) settings.setBool(keys::downloadThumbImageComplete, true);
}

// The started tests matter because an address not yet received is an empty text, which would match
// an empty customId.
void Promotion::errorCallback(const DownloadError& error) {
    ++completions;
    tl::logTagged("promotion", "image download failed: %s (%s)", error.message.c_str(), error.url.c_str());
    auto& settings = Settings::instance();
    // The failed image's feed is forgotten, so no panel offers what never arrived. The report names
    // its source address: that tells which feed it came from, whatever order the downloads end in.
    if (error.customId == exit.imageUrl && exitStarted) {
        // Read back by parseExitFeed, "NULL" gives no image address. The lowered flag makes the
        // next callForLinks ask for the exit feed again.
        settings.setString(keys::rulesExitMetaResponce, "NULL");
        settings.setBool(keys::downloadExitImageComplete, false);
    } else if (error.customId == promo.featuredImageUrl && featuredStarted) {
        settings.setString(keys::rulesMetaResponce, "NULL");
        settings.setBool(keys::downloadAdImageComplete, false);
    } else if (error.customId == promo.newAppsImageUrl && sheetStarted) {
        // Only the sheet's flag falls; the stored promotion feed stays, and with it the featured
        // app it names.
        settings.setBool(keys::downloadThumbImageComplete, false);
    }
}

void Promotion::progressCallback(int64_t, int64_t, const std::string&, const std::string&) {}
