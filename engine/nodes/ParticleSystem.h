// Particle effects loaded from particle-designer ".plist" files (an XML property list of emitter keys):
// the emitter's settings, starting, stopping and endless emission, a fixed-step simulation drawn from
// the engine's random source (so a run repeats), and drawing each particle as a textured quad.
// Particles live in the system's own node space ("grouped"): moving the node moves the whole cloud.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"

namespace tl {

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// The emitter as the particle file describes it; a key the file leaves out keeps the value here.
struct ParticleConfig {
    enum class Mode { Gravity, Radius };

    int maxParticles = 100;
    float duration = -1;      // seconds; -1 = endless
    float emissionRate = -1;  // particles per second; below 0 = maxParticles / particleLifespan
    Mode mode = Mode::Gravity;
    float angle = 90, angleVariance = 0;  // degrees, anticlockwise from +x
    float lifespan = 1, lifespanVariance = 0;
    float startSize = 10, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1 = the start size
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
    Vec2 sourcePosition, sourcePositionVariance;
    float rotationStart = 0, rotationStartVariance = 0;  // degrees, clockwise
    float rotationEnd = 0, rotationEndVariance = 0;
    BlendMode blend = BlendMode::Alpha;
    std::string textureFile;

    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;

    // Radius mode: particles spiral from maxRadius to minRadius, turning rotatePerSecond degrees.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
};

class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 pos;  // node space
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    // Null when the file is missing ("missing asset: NAME") or is not a readable particle file ("bad
    // particles: NAME: why"). A missing texture is logged by the texture cache; the system then draws
    // plain coloured squares.
    static ParticleSystem* create(const std::string& plistFile);
    // Built in code; texture may be null.
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture* texture = nullptr);
    ParticleSystem();
    bool init(const ParticleConfig& config, Texture* texture);

    // Reads a property list into a config (textureFile as written in the file); false, with `why`
    // filled in, when there is no <dict> or a value is not what its key needs.
    static bool parseConfig(const std::string& xml, ParticleConfig& out, std::string& why);

    // Starts over: no particles, emitting from now on.
    void resetSystem();
    // No new particles; live ones run out their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    const std::vector<Particle>& getParticles() const { return particles_; }
    const ParticleConfig& getConfig() const { return config_; }

    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    float getEmissionRate() const { return emissionRate(); }
    int getTotalParticles() const { return config_.maxParticles; }
    void setTexture(Texture* texture) { texture_ = texture; }
    Texture* getTexture() const { return texture_.get(); }
    BlendMode getBlendMode() const { return config_.blend; }
    // The file the system came from, as the game named it.
    const std::string& getFile() const { return file_; }

    // Takes itself out of its parent once stopped and empty.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    float emissionRate() const;
    void emit();
    void advance(Particle& p, float dt) const;

    ParticleConfig config_;
    RefPtr<Texture> texture_;
    std::string file_;
    std::vector<Particle> particles_;
    bool active_ = true;
    bool autoRemove_ = false;
    double elapsed_ = 0;
    double emitCounter_ = 0;
};

}  // namespace tl
