#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace Engine {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 tint{1.0f};  // the palette's colour this particle took, white without a palette
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

// A burst of camera-facing quads, simulated by game time (headless too); the renderer draws
// Live(). Storage is reserved once, so playing allocates nothing.
class ParticleEffect final : public Component {
public:
    // Storage for every particle is reserved at once; no effect needs more than this, and a file
    // asking for two billion would take about 100 GiB.
    static constexpr int32_t kMaxParticles = 10000;
    int32_t maxParticles = 64;  // 0..kMaxParticles
    int32_t burstCount = 32;
    float lifetime = 1.0f;
    float speed = 3.0f;
    float spreadDegrees = 45.0f;  // cone around the object's +Y
    float size = 0.15f;
    glm::vec4 startColor{1.0f, 0.85f, 0.2f, 1.0f};
    glm::vec4 endColor{1.0f, 0.4f, 0.1f, 0.0f};
    glm::vec3 gravity{0.0f, -6.0f, 0.0f};
    bool playOnAwake = false;
    // Particles take these colours in turn, each times the fade from startColor to endColor.
    std::vector<glm::vec4> palette;
    // Random scatter draws from the game's single generator, so changing a random effect's
    // burstCount changes every seeded round after it plays. An even scatter lays the burst out
    // on a spiral over the cone instead and draws nothing.
    bool evenScatter = false;
    // 0: every particle leaves at speed; up to 1: the burst's speeds spread down to
    // speed * (1 - speedSpread) in a fixed pattern (no draws), so it fills out instead of a shell.
    float speedSpread = 0.0f;
    float drag = 0.0f;      // share of velocity lost per second: confetti flies out, then floats
    float fadeFrom = 0.0f;  // share of the lifetime spent at startColor before the fade begins
    bool additive = true;  // sparks add light; false blends, so confetti keeps its colours
    bool overUi = false;   // drawn after the canvases: a celebration the panels must not hide
    ~ParticleEffect() override;
    void VisitFields(FieldVisitor& v) override;

    void Awake() override;
    void Update() override;
    void Play();  // emits one burst
    void Stop();  // removes live particles
    bool IsPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& Live() const { return particles_; }  // positions in world space
    // A live particle's colour at its age: worked out where it is drawn, not at every step, so a
    // run that draws nothing (headless) does not pay for it.
    glm::vec4 ColorOf(const Particle& p) const;

private:
    int Capacity() const;  // maxParticles within its range: files are checked, code that sets it is not
    std::vector<Particle> particles_;
    uint32_t evenIndex_ = 0;  // where the spiral goes on at the next burst
};

// What plays sounds; the window backend installs SDL2_mixer, headless keeps the silent one.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    // A handle of this playback, or -1. Stopping a playback that has ended does nothing, even when
    // another sound now uses its mixer channel.
    virtual int Play(const std::string& clipPath, float volume, bool loop) = 0;
    virtual void Stop(int playback) = 0;
    // Muted playbacks go on without a sound, so a looping track resumes in step when unmuted.
    virtual void SetMuted(bool muted) = 0;
};
namespace Audio {
void SetBackend(IAudioBackend* backend);  // nullptr: silent; a new backend takes the mute
IAudioBackend* Backend();
// All sound, music and effects alike; kept without a backend, so a headless run has it too.
void SetMuted(bool muted);
bool Muted();
}  // namespace Audio

// Plays a WAV file below the assets root ("Sounds/coin.wav").
class SoundSource final : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    void VisitFields(FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;
    void Play();
    void Stop();
    int PlayCount() const { return playCount_; }  // how often Play ran (tests, silent mode)

private:
    int channel_ = -1;
    int playCount_ = 0;
};

}  // namespace Engine
