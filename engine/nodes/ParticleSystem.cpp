// Particle files, the emitter's step and drawing the particles.
#include "engine/nodes/ParticleSystem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>

#include "engine/core/Random.h"
#include "engine/media/TextureCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace tl {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180;
// More than any effect needs; keeps a broken file from asking for millions.
constexpr int kMaxParticlesCap = 10000;
// The single name the step is scheduled under. onEnter() looks for it before scheduling, so
// entering the stage again does not add a second step that would run the effect at double speed.
constexpr const char* kStepKey = "__particles";

// Spreads a draw around zero, so base + variance * draw varies on both sides of the base: a unit()
// of 0.25 gives -0.5, which turns a base of 10 with a variance of 4 into 8. Every call uses up one
// draw of the effects generator.
float randMinus1To1() {
    return static_cast<float>(Random::effects().unit() * 2 - 1);
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// The clamp has to come before the cast, because tint, opacity and rounding of the per-frame steps
// can leave a channel slightly outside 0..1 and a byte would not hold it. 0.5 becomes 127.5 and
// rounds to 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255));
}

// The <key>/<value> pairs of a property list's top dictionary.
class PlistDict {
public:
    // Indexes the dictionary once so that number() and string() can look keys up by name. On
    // false, `why` holds the reason, and the object should not be queried.
    bool load(const std::string& xml, std::string& why) {
        if (doc_.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
            why = "not XML";
            return false;
        }
        const tinyxml2::XMLElement* root = doc_.RootElement();
        const tinyxml2::XMLElement* dict = nullptr;
        // A bare dict root is accepted as well as the usual one wrapped in a plist element.
        if (root && std::string(root->Name()) == "dict") dict = root;
        if (root && std::string(root->Name()) == "plist") dict = root->FirstChildElement("dict");
        if (!dict) {
            why = "no dict";
            return false;
        }
        // Keys and values are siblings, so the walk takes them in pairs. Elements that are not a
        // key where one is expected are skipped, and a repeated key keeps its last value.
        for (auto* el = dict->FirstChildElement(); el; el = el->NextSiblingElement()) {
            if (std::string(el->Name()) != "key") continue;
            const tinyxml2::XMLElement* value = el->NextSiblingElement();
            const char* key = el->GetText();
            if (!value || !key) {
                why = std::string("key without value: ") + (key ? key : "");
                return false;
            }
            values_[key] = value;
            // Moves on to the value, so the loop's own step lands on the next key: from key, real,
            // key it goes from the first straight to the third.
            el = value;
        }
        return true;
    }

    // Leaves `out` alone when the key is absent; false when the value is not a finite number.
    bool number(const char* key, float& out, std::string& why) const {
        // An absent key counts as success, which is what lets a file leave out settings and keep
        // the defaults already in `out`.
        auto it = values_.find(key);
        if (it == values_.end()) return true;
        const std::string tag = it->second->Name();
        // Property lists write booleans as empty elements, so the tag itself is the value and
        // there is no text to parse.
        if (tag == "true" || tag == "false") {
            out = tag == "true" ? 1.0f : 0.0f;
            return true;
        }
        const char* text = it->second->GetText();
        if ((tag == "real" || tag == "integer") && text) {
            char* end = nullptr;
            const double v = std::strtod(text, &end);
            while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
            // The whole text must be one number: "12 " passes once the trailing blanks are
            // skipped, "12px" stops at the p and fails, blank text leaves `end` at the start and
            // fails, and "inf" or "nan" parse but are not finite.
            if (end != text && end && *end == '\0' && std::isfinite(v)) {
                out = static_cast<float>(v);
                return true;
            }
        }
        why = std::string(key) + " is not a number";
        return false;
    }

    // Looks at the text alone, whatever the value's tag. An absent key or an empty element leaves
    // `out` as it was.
    void string(const char* key, std::string& out) const {
        auto it = values_.find(key);
        if (it != values_.end() && it->second->GetText()) out = it->second->GetText();
    }

private:
    tinyxml2::XMLDocument doc_;
    // These point into doc_, which owns the elements, so they are valid only as long as this
    // object and its parsed document are.
    std::map<std::string, const tinyxml2::XMLElement*> values_;
};

}  // namespace

// --- loading -------------------------------------------------------------------------------------

bool ParticleSystem::parseConfig(const std::string& xml, ParticleConfig& out, std::string& why) {
    PlistDict dict;
    if (!dict.load(xml, why)) return false;
    // Filled in place of `out`, so a file that fails half-way leaves the caller's config
    // untouched. Keys the file lacks keep the values ParticleConfig starts with.
    ParticleConfig c;
    // number() writes floats only, so the settings that end up as an int or an enum are read into
    // float locals and converted after the checks.
    float maxParticles = static_cast<float>(c.maxParticles);
    float emitterType = 0, blendSrc = 770, blendDst = 771;
    struct Key {
        const char* name;
        float* value;
    };
    // Ties each file key to the float it fills. To support another numeric setting, add a row
    // here; the pointers refer to locals of this call, so the table must not outlive it.
    const Key keys[] = {
        {"maxParticles", &maxParticles},
        {"duration", &c.duration},
        {"emissionRate", &c.emissionRate},
        {"emitterType", &emitterType},
        {"angle", &c.angle},
        {"angleVariance", &c.angleVariance},
        {"particleLifespan", &c.lifespan},
        {"particleLifespanVariance", &c.lifespanVariance},
        {"startParticleSize", &c.startSize},
        {"startParticleSizeVariance", &c.startSizeVariance},
        {"finishParticleSize", &c.finishSize},
        {"finishParticleSizeVariance", &c.finishSizeVariance},
        {"startColorRed", &c.startColor.r},
        {"startColorGreen", &c.startColor.g},
        {"startColorBlue", &c.startColor.b},
        {"startColorAlpha", &c.startColor.a},
        {"startColorVarianceRed", &c.startColorVariance.r},
        {"startColorVarianceGreen", &c.startColorVariance.g},
        {"startColorVarianceBlue", &c.startColorVariance.b},
        {"startColorVarianceAlpha", &c.startColorVariance.a},
        {"finishColorRed", &c.finishColor.r},
        {"finishColorGreen", &c.finishColor.g},
        {"finishColorBlue", &c.finishColor.b},
        {"finishColorAlpha", &c.finishColor.a},
        {"finishColorVarianceRed", &c.finishColorVariance.r},
        {"finishColorVarianceGreen", &c.finishColorVariance.g},
        {"finishColorVarianceBlue", &c.finishColorVariance.b},
        {"finishColorVarianceAlpha", &c.finishColorVariance.a},
        {"sourcePositionx", &c.sourcePosition.x},
        {"sourcePositiony", &c.sourcePosition.y},
        {"sourcePositionVariancex", &c.sourcePositionVariance.x},
        {"sourcePositionVariancey", &c.sourcePositionVariance.y},
        {"rotationStart", &c.rotationStart},
        {"rotationStartVariance", &c.rotationStartVariance},
        {"rotationEnd", &c.rotationEnd},
        {"rotationEndVariance", &c.rotationEndVariance},
        {"blendFuncSource", &blendSrc},
        {"blendFuncDestination", &blendDst},
        {"gravityx", &c.gravity.x},
        {"gravityy", &c.gravity.y},
        {"speed", &c.speed},
        {"speedVariance", &c.speedVariance},
        {"radialAcceleration", &c.radialAccel},
        {"radialAccelVariance", &c.radialAccelVariance},
        {"tangentialAcceleration", &c.tangentialAccel},
        {"tangentialAccelVariance", &c.tangentialAccelVariance},
        {"maxRadius", &c.maxRadius},
        {"maxRadiusVariance", &c.maxRadiusVariance},
        {"minRadius", &c.minRadius},
        {"minRadiusVariance", &c.minRadiusVariance},
        {"rotatePerSecond", &c.rotatePerSecond},
        {"rotatePerSecondVariance", &c.rotatePerSecondVariance},
    };
    for (const Key& k : keys) {
        if (!dict.number(k.name, *k.value, why)) return false;
    }
    // Tested while still a float, so 0.5 is refused here and not cut down to an empty system of 0
    // particles.
    if (maxParticles < 1) {
        why = "maxParticles must be at least 1";
        return false;
    }
    // The cap is applied before the cast, since converting a float too large for an int is
    // undefined. 25000 becomes 10000, and 2.7 becomes 2.
    c.maxParticles = static_cast<int>(std::min<float>(maxParticles, kMaxParticlesCap));
    // Exactly 1 selects Radius; every other value, including unknown ones, runs as Gravity.
    c.mode = emitterType == 1 ? ParticleConfig::Mode::Radius : ParticleConfig::Mode::Gravity;
    // Source alpha onto one (or one onto one) adds light; anything else blends normally.
    c.blend = blendDst == 1 ? BlendMode::Additive : BlendMode::Alpha;
    dict.string("textureFileName", c.textureFile);
    out = c;
    return true;
}

// Null when the file can't be read or parsed, with the reason logged. A config that names no image
// still makes a system, whose particles are drawn as filled quads.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    std::optional<std::string> xml = FileUtils::instance().readText(plistFile);
    if (!xml) {
        logTagged("media", "missing asset: %s", plistFile.c_str());
        return nullptr;
    }
    ParticleConfig config;
    std::string why;
    if (!parseConfig(*xml, config, why)) {
        logTagged("media", "bad particles: %s: %s", plistFile.c_str(), why.c_str());
        return nullptr;
    }
    Texture* texture = nullptr;
    if (!config.textureFile.empty()) {
        // Designer files name their image beside themselves; fall back to the search paths.
        const size_t slash = plistFile.find_last_of('/');
        // "fx/star.plist" naming "star.png" tries "fx/star.png" first. A plist path without a
        // slash has no folder to try, so the image name goes to the cache as it is.
        const std::string beside =
            slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1) + config.textureFile;
        const bool useBeside = !beside.empty() && FileUtils::instance().isFileExist(beside);
        texture = TextureCache::instance().addImage(useBeside ? beside : config.textureFile);
    }
    ParticleSystem* system = createWithConfig(config, texture);
    if (system) system->file_ = plistFile;
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture* texture) {
    auto* system = new ParticleSystem();
    // Initialised before autorelease(), so a failed system can be deleted here without the pool
    // still holding it.
    if (!system->init(config, texture)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem::ParticleSystem() {
    setAnchorPoint({0.5f, 0.5f});
}

bool ParticleSystem::init(const ParticleConfig& config, Texture* texture) {
    // Checked and capped again because createWithConfig() takes configs that never went through
    // parseConfig().
    if (!Node::init() || config.maxParticles < 1) return false;
    config_ = config;
    config_.maxParticles = std::min(config_.maxParticles, kMaxParticlesCap);
    texture_ = texture;
    // The designer's emitter position is where the effect sits until the game places it.
    setPosition(config_.sourcePosition);
    // update() never lets the count pass maxParticles, so this one allocation lasts and no frame
    // pays for growing the list.
    particles_.reserve(static_cast<size_t>(config_.maxParticles));
    return true;
}

// --- running -------------------------------------------------------------------------------------

float ParticleSystem::emissionRate() const {
    // A negative rate means "work it out": enough births to keep the system just full. 100
    // particles living 2 seconds need 50 a second. A rate of 0 is taken literally and emits
    // nothing.
    if (config_.emissionRate >= 0) return config_.emissionRate;
    return config_.lifespan > 0 ? config_.maxParticles / config_.lifespan : config_.maxParticles;
}

// Starts over from nothing: the particles still alive vanish at once, unlike stopSystem(), which
// only ends the births and lets the living ones play out.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Also after a cleanup took the step away while the system was off stage.
    if (!isScheduled(kStepKey)) schedule([this](float dt) { update(dt); }, kStepKey);
}

// Draws one particle's start and end values and stores the change per second between them, so that
// advance() only has to add delta * dt and reaches the end values as the life runs out.
void ParticleSystem::emit() {
    const ParticleConfig& c = config_;
    Particle p;
    // Every draw happens in a fixed order, so the same seed gives the same cloud.
    p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * randMinus1To1());
    // Relative to the node, not to the config's sourcePosition: init() already moved the node
    // there, and adding it again would count it twice.
    p.pos = {c.sourcePositionVariance.x * randMinus1To1(), c.sourcePositionVariance.y * randMinus1To1()};

    auto vary = [](const Color4F& base, const Color4F& var) {
        const float r = base.r + var.r * randMinus1To1();
        const float g = base.g + var.g * randMinus1To1();
        const float b = base.b + var.b * randMinus1To1();
        const float a = base.a + var.a * randMinus1To1();
        return Color4F{clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
    };
    // Both ends are clamped before the difference is taken, so the fade runs between colours that
    // can be shown.
    const Color4F start = vary(c.startColor, c.startColorVariance);
    const Color4F end = vary(c.finishColor, c.finishColorVariance);
    // Stands in for a zero life to keep the divisions below finite. Such a particle is dropped at
    // the end, after its draws, so it uses up random numbers like any other.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    // Red going from 1 to 0.2 over a life of 2 seconds changes by -0.4 a second.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * randMinus1To1());
    // Exactly -1 means the particle keeps its start size; no end size is drawn then, so the random
    // sequence is one draw shorter.
    if (c.finishSize != -1) {
        const float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * randMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = c.rotationStart + c.rotationStartVariance * randMinus1To1();
    const float endRotation = c.rotationEnd + c.rotationEndVariance * randMinus1To1();
    p.deltaRotation = (endRotation - p.rotation) / life;

    // In Gravity mode this is the direction of flight, in Radius mode the starting place on the
    // circle.
    const float angle = (c.angle + c.angleVariance * randMinus1To1()) * kDegToRad;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        const float speed = c.speed + c.speedVariance * randMinus1To1();
        // An angle of 90 with a speed of 100 gives about (0, 100).
        p.dir = Vec2{std::cos(angle), std::sin(angle)} * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVariance * randMinus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * randMinus1To1();
    } else {
        const float startRadius = c.maxRadius + c.maxRadiusVariance * randMinus1To1();
        const float endRadius = c.minRadius + c.minRadiusVariance * randMinus1To1();
        p.angle = angle;
        p.radius = startRadius;
        // From radius 100 to 20 over 4 seconds is -20 a second, a spiral inwards.
        p.deltaRadius = (endRadius - startRadius) / life;
        // Held in radians a second despite the field's name, because advance() adds it to p.angle,
        // which is in radians.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * randMinus1To1()) * kDegToRad;
    }
    if (p.timeToLive > 0) particles_.push_back(p);
}

void ParticleSystem::advance(Particle& p, float dt) const {
    if (config_.mode == ParticleConfig::Mode::Gravity) {
        // Pushed away from (or pulled towards) the emitter, swirled around it, and pulled down.
        Vec2 radial;
        const float len = p.pos.length();
        // A particle exactly on the emitter has no outward direction, and dividing by its zero
        // length would ruin its position for good.
        if (len > 0) radial = p.pos * (1 / len);
        // The outward direction turned a quarter: (1, 0) becomes (0, 1).
        const Vec2 tangential = Vec2{-radial.y, radial.x} * p.tangentialAccel;
        const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
        // Velocity first, then position from the new velocity; swapping the two would change every
        // path.
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Radius mode recomputes the position from angle and radius each step, replacing the one
        // emit() drew. The signs put angle 0 at the opposite side: radius 50 gives (-50, 0).
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
               p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
    // The last step can overshoot the end size, and a negative size would turn the quad inside
    // out.
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

// One frame: births, then ageing and moving, then removal. A new particle takes its first step in
// the frame it is born, so draw() never sees one that advance() has not placed.
void ParticleSystem::update(float dt) {
    if (active_) {
        const float rate = emissionRate();
        const size_t total = static_cast<size_t>(config_.maxParticles);
        if (rate > 0) {
            const double interval = 1.0 / rate;
            // At 50 a second the interval is 0.02, so a frame of 0.05 seconds gives two births and
            // carries about 0.01 over to the next.
            emitCounter_ += dt;
            // The slack keeps whole multiples (60 a second at 60 frames a second) from losing one to
            // rounding.
            // Never more births in one frame than the system holds: at an absurd rate the counter no
            // longer shrinks by an interval, and particles that die at birth never fill the system.
            for (size_t births = 0; births < total && particles_.size() < total && emitCounter_ + 1e-9 >= interval;
                 ++births) {
                emit();
                emitCounter_ -= interval;
            }
            // A full system does not bank emissions for a burst later.
            emitCounter_ = std::min(emitCounter_, interval);
        }
        elapsed_ += dt;
        // Tested after the births, so the frame that passes the duration still emits. A negative
        // duration never ends by itself.
        if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
    }

    // Survivors slide down over the dead in one pass and keep their drawing order. `kept` never
    // runs ahead of the particle being read, so nothing unread is overwritten.
    size_t kept = 0;
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        advance(p, dt);
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        // The parent may hold the last reference, and this method is still running on the object.
        // Touch no member after this block, as the system may be gone once `hold` lets go.
        RefPtr<ParticleSystem> hold(this);
        removeFromParent();
    }
}

// --- drawing -------------------------------------------------------------------------------------

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    if (particles_.empty()) return;
    const Color3B tint = getDisplayedColor();
    const float opacity = getDisplayedOpacity() / 255.0f;
    Texture* tex = texture_.get();
    const Rect texRect =
        tex ? Rect(0, 0, static_cast<float>(tex->getWidth()), static_cast<float>(tex->getHeight())) : Rect();
    for (const Particle& p : particles_) {
        const float half = p.size / 2;
        const float rad = p.rotation * kDegToRad;
        const float cs = std::cos(rad), sn = std::sin(rad);
        // Clockwise rotation about the particle's centre, then out to where it is.
        const AffineTransform local{cs, -sn, sn, cs, p.pos.x, p.pos.y};
        // The node's tint scales the colour and its opacity only the alpha: a red of 0.5 under a
        // tint of 128 comes out as 64.
        const Color4B color{toByte(p.color.r * tint.r / 255), toByte(p.color.g * tint.g / 255),
                            toByte(p.color.b * tint.b / 255), toByte(p.color.a * opacity)};
        // Centred on the origin, so the rotation in `local` spins the particle about its own
        // middle before moving it into place.
        const Rect quad{-half, -half, p.size, p.size};
        // Without a texture the quad is filled with the colour.
        renderer.drawQuad(tex, texRect, quad, world * local, color, config_.blend);
    }
}

}  // namespace tl
