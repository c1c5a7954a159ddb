/*
 * Holds the table of settings keys and writes their launch values into tl::Settings. A launch
 * reset walks the table from top to bottom and picks out the rows of one group, so moving a row
 * changes the order of the writes. Each row's type decides which of its three value fields is
 * written.
 */
#include "common/SettingsKeys.h"

#include <array>

#include "engine/store/Settings.h"

namespace {

using enum SettingType;
using enum LaunchReset;

// clang-format off
constexpr std::array kKeys{
    // The policy scene's launch writes, in the order it makes them.
    SettingKey{keys::scaleY,                     Bool,   Policy, false},
    SettingKey{keys::adData,                     Int,    Policy, false, 0},
    SettingKey{keys::KSound,                     Bool,   Policy, true},
    SettingKey{keys::touchState,                 Bool,   Policy, true},
    SettingKey{keys::bannerAllowed,              Bool,   Policy, false},
    SettingKey{keys::useCase,                    Int,    Policy, false, 2},
    SettingKey{keys::load,                       Int,    Policy, false, 5},
    SettingKey{keys::show,                       Int,    Policy, false, 1},
    // The splash's: the promotion state of the run.
    SettingKey{keys::rulesMetaResponce,          String, Splash, false, 0, "NULL"},
    SettingKey{keys::rulesExitMetaResponce,      String, Splash, false, 0, "NULL"},
    SettingKey{keys::exitImagePath,              String, Splash, false, 0, "NULL"},
    SettingKey{keys::adImagePath,                String, Splash, false, 0, "NULL"},
    SettingKey{keys::newImagePath,               String, Splash, false, 0, "NULL"},
    SettingKey{keys::laodingImages,              Bool,   Splash, true},
    SettingKey{keys::downloadAdImageComplete,    Bool,   Splash, false},
    SettingKey{keys::downloadExitImageComplete,  Bool,   Splash, false},
    SettingKey{keys::downloadThumbImageComplete, Bool,   Splash, false},
    // Carried over between runs; written only by the screens that own them.
    SettingKey{keys::isOnLoading,                Bool,   None},
    SettingKey{keys::isOnMain,                   Bool,   None},
    SettingKey{keys::isAdShowing,                Bool,   None},
    SettingKey{keys::isMuteOnOff,                Bool,   None},
    SettingKey{keys::isSoundMute,                Bool,   None},
};
// clang-format on

}  // namespace

// The span views a constant table with static storage, so it stays valid for the whole run.
std::span<const SettingKey> settingKeys() { return kKeys; }

// Compares the text of the names, row by row, and gives null for an unknown name. The result
// points into the table, so the caller does not own it.
const SettingKey* findSettingKey(std::string_view name) {
    for (const SettingKey& k : kKeys)
        if (name == k.name) return &k;
    return nullptr;
}

void writeLaunchValues(LaunchReset group) {
    auto& settings = tl::Settings::instance();
    for (const SettingKey& k : kKeys) {
        // The None rows would match a call with None, so that group is ruled out separately;
        // otherwise the carried-over flags, such as isSoundMute, would be overwritten with false.
        if (k.resetBy != group || group == None) continue;
        // Row fields are positional, so useCase's row has to give false before its 2; as an Int,
        // only the 2 is written.
        switch (k.type) {
            case Bool: settings.setBool(k.name, k.boolValue); break;
            case Int: settings.setInt(k.name, k.intValue); break;
            case String: settings.setString(k.name, k.stringValue); break;
        }
    }
}
