// The parental gate as a grown-up passes it: read the three number words on the card, tap the keys
// that show those digits, in order. Both are found by their pictures ("gate/word7.png",
// "gate/key7.png"), not by what the gate keeps, so a card whose words and keys disagree is not passed.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/nodes/Sprite.h"
#include "scenes/base/ParentalGate.h"
#include "support/Harness.h"

namespace test {

// The digit a word plaque shows, from its picture.
inline std::optional<int> digitShownBy(tl::Sprite* word) {
    const std::string prefix = "gate/word";
    if (!word || word->getImageFile().rfind(prefix, 0) != 0) return std::nullopt;
    const std::string rest = word->getImageFile().substr(prefix.size());
    if (rest.size() != 5 || rest.substr(1) != ".png" || rest[0] < '1' || rest[0] > '9') return std::nullopt;
    return rest[0] - '0';
}

// The key of the gate's card that shows `digit`.
inline tl::Node* keyShowing(ParentalGate* gate, int digit) {
    const std::string image = "gate/key" + std::to_string(digit) + ".png";
    for (tl::Node* child : gate->getCard()->getChildren())
        if (auto* key = dynamic_cast<tl::Sprite*>(child); key && key->getImageFile() == image) return key;
    return nullptr;
}

// The three words as digits, or none when a plaque shows no number.
inline std::optional<std::array<int, 3>> questionShownBy(ParentalGate* gate) {
    std::array<int, 3> digits{};
    for (int i = 0; i < 3; ++i) {
        std::optional<int> d = digitShownBy(gate->getWord(i + 1));
        if (!d) return std::nullopt;
        digits[i] = *d;
    }
    return digits;
}

// True when a gate was up and has let its link through to the platform.
inline bool passParentalGate(Harness& h) {
    ParentalGate* gate = ParentalGate::shown();
    if (!gate) return false;
    const std::string link = gate->getLink();
    const size_t opened = h.platform().openedUrls.size();
    std::optional<std::array<int, 3>> question = questionShownBy(gate);
    if (!question) return false;
    std::array<tl::Vec2, 3> keys;
    for (int i = 0; i < 3; ++i) {
        tl::Node* key = keyShowing(gate, (*question)[i]);
        if (!key) return false;
        keys[i] = centreOf(key);
    }
    for (tl::Vec2 key : keys) h.tap(key);
    const auto& urls = h.platform().openedUrls;
    return !ParentalGate::shown() && urls.size() == opened + 1 && urls.back() == link;
}

// Links open at once for as long as this lives, as with --parental-gate off.
class ParentalGateOff {
public:
    ParentalGateOff() { ParentalGate::setOn(false); }
    ~ParentalGateOff() { ParentalGate::setOn(true); }
    ParentalGateOff(const ParentalGateOff&) = delete;
    ParentalGateOff& operator=(const ParentalGateOff&) = delete;
};

}  // namespace test
