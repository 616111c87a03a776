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

namespace Engine {

namespace {

IAudioBackend* audioBackend = nullptr;

float GameDelta(const Component& c) {
    World* world = c.Owner().GetWorld() ? c.Owner().GetWorld() : World::CurrentOrNull();
    return world ? world->GetTime().DeltaTime() : 0.0f;
}

// Clips come from scene data; one that climbs out of the assets folder is refused.
bool IsSafeClipPath(const std::string& clip) {
    const std::filesystem::path path(clip);
    if (path.empty() || path.has_root_path()) return false;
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
}

int ParticleEffect::Capacity() const {
    return std::clamp(maxParticles, 0, kMaxParticles);
}

void ParticleEffect::Awake() {
    particles_.reserve(size_t(Capacity()));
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
        const float cosTheta = 1.0f - Random::Value() * (1.0f - cosSpread);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = Random::Range(0.0f, glm::two_pi<float>());
        const glm::vec3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity = rotation * local * speed;
        p.color = startColor;
        p.size = size;
        p.lifetime = lifetime;
        particles_.push_back(p);
    }
}

void ParticleEffect::Update() {
    const float dt = GameDelta(*this);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.color = glm::mix(startColor, endColor, p.age / p.lifetime);
        ++i;
    }
}

void ParticleEffect::Stop() { particles_.clear(); }

namespace Audio {
void SetBackend(IAudioBackend* backend) { audioBackend = backend; }
IAudioBackend* Backend() { return audioBackend; }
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
    ++playCount_;
    IAudioBackend* backend = Audio::Backend();
    if (!backend || clip.empty()) return;
    if (!IsSafeClipPath(clip)) {
        Log::Error("{0}: SoundSource clip '{1}' is not a path below the assets folder; not played",
                   Owner().Path(), clip);
        return;
    }
    if (channel_ >= 0) backend->Stop(channel_);
    channel_ = backend->Play(clip, volume, loop);
}

void SoundSource::Stop() {
    if (channel_ < 0) return;
    if (IAudioBackend* backend = Audio::Backend()) backend->Stop(channel_);
    channel_ = -1;
}

}  // namespace Engine
