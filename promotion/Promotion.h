// The cross-promotion feed: fetches the promotion server's two feeds, downloads the three images
// they name into the writable folder, and keeps everything in the settings store, where the exit
// panel, the main menu's panel and the ad overlay read it. One object for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "promotion/PromotionFeeds.h"

namespace tl::network {
class Downloader;
class HttpClient;
class HttpResponse;
struct DownloadError;
}  // namespace tl::network

namespace promotion {
// Asks the promotion server for one of its feeds, given 4 s to connect. No more than any feed can be
// (kMaxFeedBytes) is read: a longer answer is cut off there and comes as a failure. The answer
// comes on the main loop.
using FeedAnswer = std::function<void(tl::network::HttpClient*, tl::network::HttpResponse*)>;
void askForFeed(const char* path, FeedAnswer answer);
}  // namespace promotion

class Promotion {
public:
    // Made on first use, then the same object until shutdown().
    static Promotion* instance();
    // Whether instance() has made it yet.
    static bool exists();
    // Ends the run's object and its downloads (no report comes afterwards); the next instance() makes
    // a new one. For the end of the process and for tests.
    static void shutdown();

    // Asks for whichever feeds are still needed.
    void callForLinks();
    // The exit feed and the promotion feed arrive.
    void onHttpRequestCompleted(tl::network::HttpClient* client, tl::network::HttpResponse* response);
    void onHttpRequestCompleted2(tl::network::HttpClient* client, tl::network::HttpResponse* response);

    // Each image is asked for at most once per run.
    void downLoadImageExit();
    void downLoadImagePro();
    void downLoadImageThumb();
    void downloadImageFromUrl(const std::vector<std::string>& sources, const std::vector<std::string>& fileNames,
                              const std::string& batchId);

    void successCallback(const std::string& url, const std::string& storagePath, const std::string& identifier);
    void errorCallback(const tl::network::DownloadError& error);
    void progressCallback(int64_t total, int64_t downloaded, const std::string& url, const std::string& identifier);

    int completionCount() const { return completions; }
    const promotion::ExitFeed& exitFeed() const { return exit; }
    const promotion::PromotionFeed& promotionFeed() const { return promo; }

    ~Promotion();

private:
    Promotion();
    struct Image;
    void startImage(const Image& image, const std::string& source);

    std::unique_ptr<tl::network::Downloader> downloader;
    int completions = 0;
    bool exitStarted = false, featuredStarted = false, sheetStarted = false;
    promotion::ExitFeed exit;
    promotion::PromotionFeed promo;
    std::shared_ptr<bool> alive_;  // feed answers check it: they may come after a shutdown
};
