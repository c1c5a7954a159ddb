// The parental gate: every link out of the game (a store page, the maker's web page) waits behind it.
// A card over the whole screen asks for three numbers written as words ("SEVEN TWO NINE") to be
// tapped in order on a keypad of 1 to 9: easy for a grown-up who reads, out of reach of a child
// tapping at random (about 1 time in 1000 with taps all over the screen, 1 in 730 with every tap on
// a key). A wrong key, the X or Back closes it with nothing opened; the question is new at every
// showing. While it is up it takes every touch and the Back key, above every screen and panel (the
// exit panel included). The store rules for children's apps ask for it.
//
// The maker can switch it off (`--parental-gate off`): links then open at once.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "scenes/base/Modal.h"

namespace tl {
class Node;
class Sprite;
class Timeline;
class Touch;
}  // namespace tl

class ParentalGate : public tl::Layer {
public:
    // The one way out of the game: opens `url` once a grown-up has passed the gate (at once with the
    // gate off). While a gate is up, another link is not asked for.
    static void openLink(const std::string& url);

    static void setOn(bool on);

    // What the gate did, for the trace: "shown" (with the question, "729"), "passed", or "refused"
    // with how ("wrong-key", "close", "back", "left" when its screen went away under it).
    using Observer = std::function<void(const std::string& what, const std::string& url, const std::string& detail)>;
    static void setObserver(Observer observer);

    // The gate on screen, or null.
    static ParentalGate* shown();

    static ParentalGate* create(const std::string& url);
    bool init(const std::string& url);
    bool init() override { return false; }  // a gate always guards a link

    const std::string& getLink() const { return link; }
    // The three digits to tap, in order.
    const std::array<int, 3>& getQuestion() const { return question; }
    tl::Node* getKey(int digit) const;
    tl::Node* getCloseButton() const { return closeButton; }
    tl::Sprite* getWord(int i) const;
    tl::Sprite* getSlot(int i) const;
    tl::Node* getCard() const { return card; }

    void onExit() override;

private:
    void ask();
    void fitUnderBanner();
    void onTouch(tl::Touch* touch);
    void tapped(int digit);
    void pass();
    void refuse(const char* how);
    // Off the screen; the modal lowered. Nothing is opened here.
    void close();

    std::string link;
    std::array<int, 3> question{};
    int done = 0;
    bool closed = false;
    Modal modal{Modal::Level::Gate};
    // Not owned: in this layer's tree.
    tl::Node* root = nullptr;
    tl::Timeline* timeline = nullptr;
    tl::Node* card = nullptr;
    tl::Node* closeButton = nullptr;
    std::array<tl::Node*, 9> keys{};
    std::array<tl::Sprite*, 3> words{};
    std::array<tl::Sprite*, 3> slots{};
};
