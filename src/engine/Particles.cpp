#include "engine/Particles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <glm/common.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/detail/BlockPool.h"

namespace Engine {

namespace {

IAudioBackend* audioBackend = nullptr;
bool audioMuted = false;

// x's fractional part, for x >= 0: the same bits as fmod(x, 1), for a tenth of its cost.
double Fraction(double x) {
    return x - std::floor(x);
}

// The fractional parts of the plastic number's powers: a two-dimensional sequence that covers
// the unit square evenly at any length, with no generator to draw from.
glm::vec2 EvenPoint(uint32_t index) {
    constexpr double a1 = 0.7548776662466927, a2 = 0.5698402909980532;
    const double n = double(index) + 0.5;
    return {float(Fraction(n * a1)), float(Fraction(n * a2))};
}

// With no world at all the delta is 0, so particles freeze instead of failing.
float GameDelta(const Component& c) {
    World* world = c.Owner().GetWorld() ? c.Owner().GetWorld() : World::CurrentOrNull();
    return world ? world->GetTime().DeltaTime() : 0.0f;
}

// Clips come from scene data; one that climbs out of the assets folder is refused.
bool IsSafeClipPath(const std::string& clip) {
    const std::filesystem::path path(clip);
    if (path.empty() || path.has_root_path()) return false;
    // Compares whole path parts: "Sounds/a..b.wav" passes, while "Sounds/../a.wav" is refused even
    // though it would stay inside.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

void ParticleEffect::VisitFields(FieldVisitor& v) {
    v("maxParticles", maxParticles, FieldRange{0, kMaxParticles});
    v("burstCount", burstCount);
    v("lifetime", lifetime);
    v("speed", speed);
    v("spreadDegrees", spreadDegrees);
    v("size", size);
    v("startColor", startColor);
    v("endColor", endColor);
    v("gravity", gravity);
    v("playOnAwake", playOnAwake);
    v("palette", palette);
    v("evenScatter", evenScatter);
    v("speedSpread", speedSpread);
    v("drag", drag);
    v("fadeFrom", fadeFrom);
    v("additive", additive);
    v("overUi", overUi);
}

namespace {

// Particle storage of effects that went, kept for the effects made next: a scene load destroys
// and makes the same effects again, and a block of several KiB costs the general allocator more
// (it sorts its bins for it, at the allocation and at the free) than the rest of the effect's
// set-up. Each effect takes the smallest block that holds its capacity. Main thread only, like
// the world; under AddressSanitizer every effect allocates its own, so misuse is still found.
class StorageShelf {
public:
    std::vector<Particle> Take(size_t capacity) {
        size_t best = blocks_.size();
        for (size_t i = 0; i < blocks_.size(); ++i)
            if (blocks_[i].capacity() >= capacity &&
                (best == blocks_.size() || blocks_[i].capacity() < blocks_[best].capacity()))
                best = i;
        std::vector<Particle> taken;
        if (best < blocks_.size()) {
            taken = std::move(blocks_[best]);
            blocks_[best] = std::move(blocks_.back());
            blocks_.pop_back();
        }
        taken.reserve(capacity);
        return taken;
    }
    void Give(std::vector<Particle>& storage) {
        if (!detail::kRecycleFreedMemory || storage.capacity() == 0 || blocks_.size() >= kMostKept) return;
        storage.clear();
        blocks_.push_back(std::move(storage));
    }

private:
    static constexpr size_t kMostKept = 64;  // a few scenes' worth of effects
    std::vector<std::vector<Particle>> blocks_;
};

StorageShelf& Shelf() {
    static StorageShelf* shelf = new StorageShelf();  // outlives every effect destroyed at exit
    return *shelf;
}
}  // namespace

ParticleEffect::~ParticleEffect() { Shelf().Give(particles_); }

int ParticleEffect::Capacity() const {
    return std::clamp(maxParticles, 0, kMaxParticles);
}

void ParticleEffect::Awake() {
    if (particles_.capacity() < size_t(Capacity())) particles_ = Shelf().Take(size_t(Capacity()));
    if (playOnAwake) Play();
}

void ParticleEffect::Play() {
    const Transform& t = GetTransform();
    const glm::vec3 origin = t.Position();
    const glm::quat rotation = t.Rotation();
    const float cosSpread = std::cos(glm::radians(glm::clamp(spreadDegrees, 0.0f, 180.0f)));
    const int room = Capacity() - int(particles_.size());
    const int count = std::min(std::max(burstCount, 0), room);
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +Y, not bunched at its axis.
        float cosTheta, phi;
        if (evenScatter) {
            const glm::vec2 at = EvenPoint(evenIndex_++);
            cosTheta = 1.0f - at.x * (1.0f - cosSpread);
            phi = at.y * glm::two_pi<float>();
        } else {
            cosTheta = 1.0f - Random::Value() * (1.0f - cosSpread);
            phi = Random::Range(0.0f, glm::two_pi<float>());
        }
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        const float golden = float(Fraction((double(i) + 0.5) * 0.6180339887498949));
        const float pace = 1.0f - glm::clamp(speedSpread, 0.0f, 1.0f) * golden;
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * (speed * pace);
        if (!palette.empty()) p.tint = palette[particles_.size() % palette.size()];
        p.size = size;
        p.lifetime = lifetime;
        particles_.push_back(p);
    }
}

void ParticleEffect::Update() {
    const float dt = GameDelta(*this);
    // The settings are read once: a particle's floats could alias them, so the compiler would
    // load every one of them again for each particle. The same operations in the same order.
    const glm::vec3 fall = gravity * dt;
    const bool dragged = drag > 0.0f;
    const float kept = std::max(0.0f, 1.0f - drag * dt);
    Particle* const at = particles_.data();
    size_t live = particles_.size();
    for (size_t i = 0; i < live;) {
        Particle& p = at[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = at[--live];
            continue;
        }
        p.velocity += fall;
        if (dragged) p.velocity *= kept;
        p.position += p.velocity * dt;
        ++i;
    }
    particles_.resize(live);
}

glm::vec4 ParticleEffect::ColorOf(const Particle& p) const {
    const float held = glm::clamp(fadeFrom, 0.0f, 0.99f);
    const float fade = std::max(0.0f, (p.age / p.lifetime - held) / (1.0f - held));
    return glm::mix(startColor, endColor, fade) * p.tint;
}

void ParticleEffect::Stop() { particles_.clear(); }

namespace Audio {
void SetBackend(IAudioBackend* backend) {
    audioBackend = backend;
    if (backend) backend->SetMuted(audioMuted);
}
IAudioBackend* Backend() { return audioBackend; }
void SetMuted(bool muted) {
    audioMuted = muted;
    if (audioBackend) audioBackend->SetMuted(muted);
}
bool Muted() { return audioMuted; }
}  // namespace Audio

void SoundSource::VisitFields(FieldVisitor& v) {
    v("clip", clip);
    v("volume", volume);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
}

void SoundSource::Awake() {
    if (playOnAwake) Play();
}

void SoundSource::OnDestroy() { Stop(); }

void SoundSource::Play() {
    // Counted before the checks, so silent and refused plays count too.
    ++playCount_;
    IAudioBackend* backend = Audio::Backend();
    if (!backend || clip.empty()) return;
    if (!IsSafeClipPath(clip)) {
        Log::Error("{0}: SoundSource clip '{1}' is not a path below the assets folder; not played",
                   Owner().Path(), clip);
        return;
    }
    // One source holds one playback, so a replay cuts off the previous one.
    if (channel_ >= 0) backend->Stop(channel_);
    channel_ = backend->Play(clip, volume, loop);
}

void SoundSource::Stop() {
    if (channel_ < 0) return;
    if (IAudioBackend* backend = Audio::Backend()) backend->Stop(channel_);
    channel_ = -1;
}

}  // namespace Engine
