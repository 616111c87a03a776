/*
 * Plays bursts of particles and sounds in a test world whose time moves by counted frames, and
 * checks what comes out. The particle tests put an effect on an object at a known place, call Play
 * and read the live particles back, so ages and fades can be worked out from the number of 1/60 s
 * frames run. The sound tests set a recording backend behind the static Audio calls and compare
 * the calls it received. The random generator, the backend and the mute are shared by the whole
 * process, so the fixtures reseed before each test and reset the audio after each sound test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Registry.h"
#include "support/TestWorld.h"

using namespace Engine;

namespace {

constexpr double Dt = 1.0 / 60.0;

struct ParticlesTest : ::testing::Test {
    Testing::TestWorld tw;
    // The generator outlives a test, so it is reseeded here; the checks on random directions and
    // speeds then see the same numbers whichever tests ran before.
    void SetUp() override { Random::Seed(7); }
    // The object is active, so the effect wakes inside AddComponent and reserves its storage with
    // the default maxParticles; fields set afterwards come too late for that. The lifetime of 0.5
    // s is 30 frames of Dt.
    ParticleEffect* MakeEffect(glm::vec3 euler = {}) {
        SceneObject* o = tw.World().CreateObject("Sparks");
        o->GetTransform().SetLocalPosition({1, 2, 3});
        o->GetTransform().SetLocalEulerAngles(euler);
        auto* e = o->AddComponent<ParticleEffect>();
        e->burstCount = 20;
        e->lifetime = 0.5f;
        return e;
    }
};

TEST_F(ParticlesTest, BurstLeavesInAConeAroundTheObjectsUp) {
    struct Case {
        glm::vec3 euler;
        glm::vec3 up;
        float spread;
    };
    // Turning -90 degrees about z takes the object's up from +y to +x, so the second case fails if
    // the cone ignores the rotation. A spread of 0 must send each particle straight up.
    for (const Case c : {Case{{0, 0, 0}, {0, 1, 0}, 45}, Case{{0, 0, -90}, {1, 0, 0}, 10}, Case{{}, {0, 1, 0}, 0}}) {
        SCOPED_TRACE(testing::Message() << "spread " << c.spread << " up " << c.up.x << "," << c.up.y);
        ParticleEffect* e = MakeEffect(c.euler);
        e->spreadDegrees = c.spread;
        e->Play();
        ASSERT_EQ(e->Live().size(), 20u);
        float widest = 0.0f;
        for (const Particle& p : e->Live()) {
            EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
            EXPECT_NEAR(glm::length(p.velocity), e->speed, 1e-4f);
            // The dot product of two unit vectors can round to just above 1, where acos gives NaN,
            // hence the clamp.
            const float angle = glm::degrees(std::acos(glm::clamp(glm::dot(glm::normalize(p.velocity), c.up), -1.0f, 1.0f)));
            // The slack is needed because acos is steep near 1: a dot product only 1e-7 short of 1
            // already reads as about 0.026 degrees.
            EXPECT_LE(angle, c.spread + 0.05f);
            widest = std::max(widest, angle);
            EXPECT_EQ(e->ColorOf(p), e->startColor);
        }
        // The upper bound alone would pass if all particles flew straight up the axis, so one must
        // also lean past half the spread.
        if (c.spread > 0) {
            EXPECT_GT(widest, c.spread * 0.5f) << "directions are random across the cone";
        }
        tw.World().Destroy(&e->Owner());
        tw.Frame();
    }
}

TEST_F(ParticlesTest, ParticlesFallFadeAndDieByGameTime) {
    ParticleEffect* e = MakeEffect();
    e->Play();
    // A copy, because the particles change as the frames run.
    const glm::vec3 v0 = e->Live()[0].velocity;
    // 15 frames are 0.25 s, half the lifetime: gravity has acted for 0.25 s, and the alpha is
    // halfway from 1 to 0.
    tw.Frames(15, Dt);
    ASSERT_EQ(e->Live().size(), 20u);
    const Particle& p = e->Live()[0];
    EXPECT_NEAR(p.velocity.y, v0.y + e->gravity.y * 0.25f, 1e-3f);
    EXPECT_NEAR(e->ColorOf(p).a, 0.5f, 0.02f);  // halfway from opaque to clear
    EXPECT_GT(p.position.y, 2.0f);

    // 60 frames would be a full second, twice the lifetime; with game time stopped nobody ages, so
    // all 20 are still there.
    tw.World().GetTime().SetTimeScale(0.0f);
    tw.Frames(60, Dt);
    EXPECT_EQ(e->Live().size(), 20u);
    tw.World().GetTime().SetTimeScale(1.0f);

    e->Play();  // a second burst, younger than the first
    EXPECT_EQ(e->Live().size(), 40u);
    // The first burst reaches 0.25 + 16/60 = 0.517 s and dies, while the second is only 0.267 s
    // old. The sixteenth frame keeps the check off the exact 0.5 s boundary, where rounding would
    // decide.
    tw.Frames(16, Dt);
    EXPECT_EQ(e->Live().size(), 20u);
    for (const Particle& q : e->Live()) EXPECT_LT(q.age, 0.3f) << "only the first burst died";
    // The second burst is now 31 frames old, again one frame past its lifetime.
    tw.Frames(15, Dt);
    EXPECT_FALSE(e->IsPlaying());
}

TEST_F(ParticlesTest, BurstsNeverExceedTheReservedCapacity) {
    ParticleEffect* e = MakeEffect();
    e->maxParticles = 64;  // Awake reserved the default 64
    e->burstCount = 50;
    // Taken before the first burst, so a reallocation in either Play would show as a different
    // address.
    const auto* storage = e->Live().data();
    e->Play();
    // The second burst finds room for 14 of its 50 particles; the rest are dropped rather than
    // growing the storage.
    e->Play();
    EXPECT_EQ(e->Live().size(), 64u);
    EXPECT_EQ(e->Live().data(), storage);
    e->Stop();
    EXPECT_FALSE(e->IsPlaying());
}

// The storage of destroyed effects is handed to effects made later (a reload makes the same
// effects again); live effects never share it, and each still holds its whole capacity.
TEST_F(ParticlesTest, StorageOfGoneEffectsServesNewOnesWithoutSharing) {
    std::vector<ParticleEffect*> first;
    for (int32_t capacity : {64, 200, 16}) {
        ParticleEffect* e = MakeEffect();
        first.push_back(e);
        e->burstCount = capacity;
    }
    // All the old effects are destroyed and a frame is run before a new one is made, so that their
    // storage is free to be handed on.
    for (ParticleEffect* e : first) tw.World().Destroy(&e->Owner());
    tw.Frame();
    std::vector<ParticleEffect*> next;
    for (int32_t capacity : {200, 64, 64, 16}) {
        SceneObject* o = tw.World().CreateObject("Next");
        // An inactive object puts off the wake, so maxParticles is set before the storage is
        // reserved. With MakeEffect it would be reserved at the default 64.
        o->SetActive(false);
        auto* e = o->AddComponent<ParticleEffect>();
        e->maxParticles = capacity;
        e->burstCount = capacity;
        o->SetActive(true);  // wakes with this capacity
        next.push_back(e);
    }
    for (ParticleEffect* e : next) {
        const Particle* storage = e->Live().data();
        e->Play();
        EXPECT_EQ(e->Live().size(), size_t(e->maxParticles));
        EXPECT_EQ(e->Live().data(), storage);  // reserved at the wake: the burst moved nothing
    }
    // Two blocks are apart if one ends at or before the start of the other. Comparing whole
    // capacities, not just start addresses, also catches a small block cut from inside a larger
    // one.
    for (size_t i = 0; i < next.size(); ++i)
        for (size_t j = i + 1; j < next.size(); ++j) {
            const Particle* a = next[i]->Live().data();
            const Particle* b = next[j]->Live().data();
            EXPECT_TRUE(a + next[i]->maxParticles <= b || b + next[j]->maxParticles <= a) << i << " and " << j;
        }
}

// Storage for every particle is reserved when the effect wakes: a file asking for two billion
// would take about 100 GiB. No effect needs more than the limit, and a file that asks for more is
// refused naming itself and the field.
TEST_F(ParticlesTest, AFileAskingForMoreParticlesThanAnyEffectNeedsIsRefused) {
    RegisterEngineTypes();
    Log::LogCapture log;
    // The first value is one past the limit; the second is the largest a signed 32-bit integer
    // holds, so it has to be refused by the range and not by an overflow.
    for (const int64_t asked : {int64_t{ParticleEffect::kMaxParticles} + 1, int64_t{2147483647}}) {
        tw.Assets().Write("Resources/Effects/Huge.json",
                          R"({"template": {"name": "Huge", "components": [{"type": "ParticleEffect", "fields": )"
                          R"({"maxParticles": )" + std::to_string(asked) + "}}]}}");
        // Each pass must see only its own error, or the count of one below would fail on the
        // second.
        log.Clear();
        EXPECT_EQ(tw.World().GetResources().LoadTemplate("Effects/Huge"), nullptr);
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find("Resources/Effects/Huge.json: Huge [ParticleEffect].maxParticles: " +
                                       std::to_string(asked) + " is outside 0..10000"),
                  std::string::npos)
            << log.Errors()[0];
    }
    // The limit itself is still accepted: the range includes both ends.
    tw.Assets().Write("Resources/Effects/Largest.json",
                      R"({"template": {"name": "Largest", "components": [{"type": "ParticleEffect", "fields": )"
                      R"({"maxParticles": 10000}}]}})");
    EXPECT_NE(tw.World().GetResources().LoadTemplate("Effects/Largest"), nullptr) << log.Errors()[0];
}

TEST_F(ParticlesTest, APaletteColoursTheBurstInTurn) {
    ParticleEffect* e = MakeEffect();
    e->burstCount = 6;
    // Start and end are both white and differ only in alpha, so the expected colour is the palette
    // entry itself, with just its alpha falling.
    e->startColor = {1, 1, 1, 1};
    e->endColor = {1, 1, 1, 0};
    e->palette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    e->Play();
    ASSERT_EQ(e->Live().size(), 6u);
    // Six particles go round the three colours twice: particle 4 takes entry 4 % 3 = 1, green.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(e->ColorOf(e->Live()[i]), e->palette[i % 3]) << "particle " << i;
    tw.Frames(15, Dt);  // halfway: each keeps its colour while it fades
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(glm::vec3(e->ColorOf(e->Live()[i])), glm::vec3(e->palette[i % 3])) << "particle " << i;
        EXPECT_NEAR(e->ColorOf(e->Live()[i]).a, 0.5f, 0.02f);
    }
}

// Effects are looks, not rules: an even burst must leave the seeded game's numbers as they were.
TEST_F(ParticlesTest, AnEvenBurstCoversTheConeAndDrawsNoRandomNumbers) {
    Random::Seed(11);
    // The first number after this seed is remembered and the seed set again. If the burst drew
    // even one number, the next Value would be the second of the sequence and differ.
    const float untouched = Random::Value();
    Random::Seed(11);
    ParticleEffect* e = MakeEffect();
    e->burstCount = 200;
    e->maxParticles = 200;
    e->spreadDegrees = 60;
    e->evenScatter = true;
    e->Play();
    EXPECT_EQ(Random::Value(), untouched);
    ASSERT_EQ(e->Live().size(), 200u);
    int quadrants[4] = {};
    float widest = 0.0f;
    for (const Particle& p : e->Live()) {
        const glm::vec3 d = glm::normalize(p.velocity);
        widest = std::max(widest, glm::degrees(std::acos(glm::clamp(d.y, -1.0f, 1.0f))));
        // Adds 1 for positive x and 2 for positive z, giving an index of 0 to 3; 200 particles
        // spread evenly make 50 in each quarter.
        ++quadrants[(d.x > 0 ? 1 : 0) + (d.z > 0 ? 2 : 0)];
    }
    EXPECT_LE(widest, 60.05f);
    // Together with the bound above, this shows that the burst reaches almost to the rim of the
    // cone and does not crowd round the axis.
    EXPECT_GT(widest, 55.0f);
    for (int q : quadrants) EXPECT_NEAR(q, 50, 8) << "evenly round the axis";
}

TEST_F(ParticlesTest, SpreadSpeedsDragAndAHeldColourShapeTheFlight) {
    ParticleEffect* e = MakeEffect();
    e->burstCount = 50;
    e->maxParticles = 50;
    e->lifetime = 1.0f;
    // A spread of 0.5 lets speeds fall anywhere from half of speed up to speed. Among 50 particles
    // some must come close to each end, which the checks below ask for with a margin of a tenth of
    // the range.
    e->speedSpread = 0.5f;
    e->Play();
    float slowest = e->speed, fastest = 0.0f;
    for (const Particle& p : e->Live()) {
        slowest = std::min(slowest, glm::length(p.velocity));
        fastest = std::max(fastest, glm::length(p.velocity));
    }
    EXPECT_GE(slowest, e->speed * 0.5f - 1e-4f);
    EXPECT_LT(slowest, e->speed * 0.55f);
    EXPECT_GT(fastest, e->speed * 0.95f);

    // Drag: with no gravity, a particle loses speed; fadeFrom holds the start colour for a while.
    ParticleEffect* f = MakeEffect();
    f->burstCount = 1;
    f->lifetime = 1.0f;
    f->gravity = glm::vec3(0.0f);
    f->drag = 2.0f;
    f->fadeFrom = 0.5f;
    f->Play();
    const float start = glm::length(f->Live()[0].velocity);
    // Decay at a rate of 2 for 0.4 s leaves about e^-0.8 = 0.45 of the speed, just under the half
    // asked for. The age is still below fadeFrom, so the colour has not moved.
    tw.Frames(24, Dt);  // 0.4 s
    EXPECT_LT(glm::length(f->Live()[0].velocity), start * 0.5f);
    EXPECT_EQ(f->ColorOf(f->Live()[0]), f->startColor) << "held until half its life";
    // The fade runs from 0.5 to 1 of the life, so at 0.75 it is (0.75 - 0.5) / 0.5 = half done.
    tw.Frames(21, Dt);  // 0.75 s: halfway through the fade
    EXPECT_NEAR(f->ColorOf(f->Live()[0]).a, 0.5f, 0.05f);
}

// Writes each play and stop down as text, in order, with the volume in whole percent, so that a
// test can compare the whole conversation with a list.
class FakeAudio : public IAudioBackend {
public:
    std::vector<std::string> calls;
    int Play(const std::string& clip, float volume, bool loop) override {
        calls.push_back("play " + clip + " " + std::to_string(int(volume * 100)) + (loop ? " loop" : ""));
        return next++;
    }
    void Stop(int channel) override { calls.push_back("stop " + std::to_string(channel)); }
    void SetMuted(bool m) override { muted = m; }
    // Channels count up from 3, so a "stop 3" proves that the source kept the number Play returned
    // and did not fall back on a default such as 0.
    int next = 3;
    bool muted = false;
};

struct SoundTest : ParticlesTest {
    // The fake backends are locals of the tests and already gone here, while the world is a
    // fixture member destroyed after TearDown. Clearing the backend now keeps sources that end
    // with the world from reaching a dead one.
    void TearDown() override {
        Audio::SetBackend(nullptr);
        Audio::SetMuted(false);
    }
    SoundSource* MakeSound(const std::string& clip) {
        auto* s = tw.World().CreateObject("Coin")->AddComponent<SoundSource>();
        s->clip = clip;
        s->volume = 0.5f;
        return s;
    }
};

// PlayCount counts the calls to Play whether or not anything can be heard, and Stop takes nothing
// off it, so headless tests can still check that a sound was asked for.
TEST_F(SoundTest, SilentWithoutABackendButPlaysAreCounted) {
    SoundSource* s = MakeSound("Sounds/coin.wav");
    s->Play();
    s->Play();
    s->Stop();
    EXPECT_EQ(s->PlayCount(), 2);
}

TEST_F(SoundTest, PlaysThroughTheBackendAndStopsWithItsObject) {
    FakeAudio audio;
    Audio::SetBackend(&audio);
    SoundSource* s = MakeSound("Sounds/coin.wav");
    s->Play();
    s->Play();  // restarts rather than stacking
    // No frame follows, so the stop of channel 4 has to arrive within Destroy.
    tw.World().Destroy(&s->Owner());
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"play Sounds/coin.wav 50", "stop 3", "play Sounds/coin.wav 50",
                                                     "stop 4"}));
}

TEST_F(SoundTest, ClipOutsideTheAssetsIsRefused) {
    FakeAudio audio;
    Audio::SetBackend(&audio);
    Log::LogCapture log;
    // A parent step at the front, an absolute path, and one that looks as if it starts inside:
    // Sounds/../../x.wav goes down one folder and up two. Each logs one error and none reaches the
    // backend.
    for (const char* clip : {"../secret.wav", "/etc/passwd", "Sounds/../../x.wav"}) {
        MakeSound(clip)->Play();
    }
    EXPECT_EQ(audio.calls, std::vector<std::string>{});
    EXPECT_EQ(log.Errors().size(), 3u);
}

TEST_F(SoundTest, SceneCopiesPlayOnTheirOwnWhenAwake) {
    RegisterEngineTypes();
    FakeAudio audio;
    Audio::SetBackend(&audio);
    tw.Assets().Write("Scenes/Sell.json", R"({"objects": [
      {"name": "Sell", "components": [
        {"type": "ParticleEffect", "fields": {"playOnAwake": true, "burstCount": 12, "maxParticles": 16}},
        {"type": "SoundSource", "fields": {"clip": "Sounds/sell.wav", "playOnAwake": true, "loop": true}}]}]})");
    // No frame is run after loading, so the burst and the sound must both start during the load,
    // and the sound only once.
    ASSERT_TRUE(tw.World().LoadSceneFile(tw.Assets().Path() / "Scenes/Sell.json"));
    SceneObject* sell = tw.World().Find("Sell");
    ASSERT_NE(sell, nullptr);
    EXPECT_EQ(sell->GetComponent<ParticleEffect>()->Live().size(), 12u);
    EXPECT_EQ(sell->GetComponent<SoundSource>()->PlayCount(), 1);
    EXPECT_EQ(audio.calls, std::vector<std::string>{"play Sounds/sell.wav 100 loop"});
}

// The mute belongs to Audio, not to the backend: SetBackend passes the current state on to
// whichever backend comes next, and SetMuted reaches the one in place at once.
TEST_F(SoundTest, TheMuteOutlastsBackendsAndReachesEachNewOne) {
    FakeAudio first;
    Audio::SetBackend(&first);
    Audio::SetMuted(true);
    EXPECT_TRUE(first.muted);
    Audio::SetBackend(nullptr);
    EXPECT_TRUE(Audio::Muted()) << "kept with no backend, as in a headless run";
    FakeAudio second;
    Audio::SetBackend(&second);
    EXPECT_TRUE(second.muted) << "a window opened later starts muted";
    Audio::SetMuted(false);
    EXPECT_FALSE(second.muted);
    EXPECT_FALSE(Audio::Muted());
}

}  // namespace
