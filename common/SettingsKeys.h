// Every settings key the game uses, with its type and the value it gets at launch. The launch writes
// happen in two groups, in table order: the policy scene's, then the splash's.
#pragma once

#include <span>
#include <string_view>

namespace keys {
inline constexpr const char* KSound = "KSound";
inline constexpr const char* touchState = "touchState";
inline constexpr const char* scaleY = "scaleY";
inline constexpr const char* adData = "adData";
inline constexpr const char* bannerAllowed = "bannerAllowed";
inline constexpr const char* useCase = "useCase";
inline constexpr const char* load = "load";
inline constexpr const char* show = "show";
inline constexpr const char* isOnLoading = "isOnLoading";
inline constexpr const char* isOnMain = "isOnMain";
inline constexpr const char* isAdShowing = "isAdShowing";
inline constexpr const char* isMuteOnOff = "isMuteOnOff";
inline constexpr const char* isSoundMute = "isSoundMute";
inline constexpr const char* rulesMetaResponce = "rulesMetaResponce";
inline constexpr const char* rulesExitMetaResponce = "rulesExitMetaResponce";
inline constexpr const char* exitImagePath = "exitImagePath";
inline constexpr const char* adImagePath = "adImagePath";
inline constexpr const char* newImagePath = "newImagePath";
inline constexpr const char* laodingImages = "laodingImages";
inline constexpr const char* downloadAdImageComplete = "downloadAdImageComplete";
inline constexpr const char* downloadExitImageComplete = "downloadExitImageComplete";
inline constexpr const char* downloadThumbImageComplete = "downloadThumbImageComplete";
}  // namespace keys

enum class SettingType { Bool, Int, String };

// Who puts the key back to its launch value at every start (None: the value carries over).
enum class LaunchReset { None, Policy, Splash };

struct SettingKey {
    const char* name;
    SettingType type;
    LaunchReset resetBy;
    bool boolValue = false;
    int intValue = 0;
    const char* stringValue = "";
};

// In launch-write order within each group.
std::span<const SettingKey> settingKeys();
const SettingKey* findSettingKey(std::string_view name);

// Writes the launch values of one group, in table order.
void writeLaunchValues(LaunchReset group);
