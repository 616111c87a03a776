// Whole rounds of the shipped game, played by the real program through scripts, each from a
// fresh data folder with a fixed seed: what a player does and what is saved afterwards.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#if defined(GA_HAS_RENDER)
#include <stb_image.h>
#endif

#include "app/ProgramRunner.h"
#include "engine/PreferenceStore.h"
#include "support/TestWorld.h"

namespace {

using Testing::Outcome;

// Seed 5 opens the suburban garage (bid step $319), shows the safe, the television, the tyre,
// the toolbox and the lamp, and after the player's first raise no bot raises again.
constexpr const char* kSeed = "5";
constexpr const char* kMoney = "Canvas/Money/Amount";

struct Round {
    Testing::TempDir dir;
    std::filesystem::path data() const { return dir.Path() / "data"; }

    Outcome Play(const std::string& script) {
        const auto file = dir.Write("round.txt", script);
        return Testing::RunProgram(dir, {"--headless", "--seed", kSeed, "--data-dir", data().string(), "--script",
                                         file.string()});
    }
    // The player record as the game stored it.
    std::string Saved() const {
        Engine::PreferenceStore store(Engine::PrefsFileIn(data()));
        return store.GetString("saveKey", "");
    }
    std::string ProgressionEvents() const { return Testing::ReadFile(data() / "game-analytics-events.jsonl"); }
};

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The text a dumped label holds, from the dump line of `path` (dumps come in script order).
std::vector<std::string> Texts(const std::string& out) {
    std::vector<std::string> texts;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string key = "\"text\":\"";
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const size_t end = line.find('"', at + key.size());
        texts.push_back(line.substr(at + key.size(), end - at - key.size()));
    }
    return texts;
}

// Errors other than the analytics ping, which finds no collector on this machine.
std::vector<std::string> ErrorLines(const std::string& log) {
    std::vector<std::string> errors;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
        if (line.find("[error]") != std::string::npos && line.find("Failed to ping") == std::string::npos)
            errors.push_back(line);
    return errors;
}

// The title's flight is a straight move from the camera's opening pose to the game view. Both
// ends are scene data that other screens' framing pulls on, so this holds them to the street:
// every point of the way is above the road or the forecourt in front of the row of garages, not
// inside a facade, below the kerb or off the end of the row.
TEST(GameScene, TheTitlesFlightStaysOverTheStreetInFrontOfTheRow) {
    std::ifstream in(std::string(GA_SOURCE_ASSETS) + "/Scenes/Game.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    auto object = [&](const nlohmann::json& list, const std::string& name) -> const nlohmann::json& {
        for (const nlohmann::json& o : list)
            if (o.value("name", "") == name) return o;
        ADD_FAILURE() << "no object " << name;
        static const nlohmann::json none = {{"position", {0, 0, 0}}, {"scale", {1, 1, 1}}, {"children", nlohmann::json::array()}};
        return none;
    };
    const nlohmann::json& roots = scene["objects"];
    const nlohmann::json& start = object(roots, "Main Camera")["position"];
    const nlohmann::json& end = object(roots, "Game View")["position"];
    const nlohmann::json& street = object(roots, "Street")["children"];
    const nlohmann::json& forecourt = object(street, "Forecourt");
    const nlohmann::json& pavement = object(street, "Pavement");
    const float nearest = forecourt["position"][2].get<float>() - forecourt["scale"][2].get<float>() / 2;
    const float farthest = pavement["position"][2].get<float>() + pavement["scale"][2].get<float>() / 2;
    float rowEnd = 0.0f;  // the outer edge of the last garage (each front is 8 wide)
    for (const nlohmann::json& garage : object(roots, "Neighbours")["children"])
        rowEnd = std::max(rowEnd, std::abs(garage["position"][0].get<float>()) + 4.0f);
    ASSERT_GT(rowEnd, 8.0f) << "a row of garages either side of the round's";
    for (int step = 0; step <= 20; ++step) {
        SCOPED_TRACE("at " + std::to_string(step * 5) + "% of the way");
        const float t = float(step) / 20.0f;
        auto at = [&](int axis) { return start[axis].get<float>() + (end[axis].get<float>() - start[axis].get<float>()) * t; };
        EXPECT_GT(at(2), nearest) << "in front of the facades";
        EXPECT_LT(at(2), farthest) << "over the street";
        EXPECT_LT(std::abs(at(0)), rowEnd) << "along the row";
        EXPECT_GT(at(1), 1.0f) << "above the kerb and the parked doors' handles";
        EXPECT_LT(at(1), 6.9f) << "below the top of the facades, so the row fills the view";
    }
}

TEST(GameScene, FirstRunSkipsTheIntroAndAPassCostsTheFeeAndStartsTheNextRound) {
    Round round;
    const Outcome o = round.Play(std::string("frames 3\ndump ") + kMoney +
                                 "\npress Canvas/Garage Choice/Content/Pass\nwait 1\ndump " + kMoney + "\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ErrorLines(o.err), std::vector<std::string>{});
    EXPECT_EQ(Texts(o.out), (std::vector<std::string>{"1000", "950"}));
    // No tap was needed: the intro passed through to the garage choice at once, twice.
    EXPECT_EQ(Count(o.err, "State changed to GarageSelecting!"), 2);
    EXPECT_NE(round.Saved().find("\"_moneyCount\":950"), std::string::npos) << round.Saved();
}

TEST(GameScene, AWonAuctionIsPaidAndTheSalesToTheLimitEndInTheResult) {
    Round round;
    const std::string garage = "SuburbanGarage(Clone)/Items/";
    const Outcome o = round.Play(
        "frames 3\npress Canvas/Garage Choice/Content/Bid\nwait 2.2\n"
        "dump Canvas/Auction/Content/Raise/Label\n"
        "press Canvas/Auction/Content/Raise\nwait 2.2\ndump " + std::string(kMoney) +
        "\nwait 1.1\n"
        "dump Canvas/Selling/Content/Counter/Label\n"
        "tap-at " + garage + "Safe\ntap-at " + garage + "Television\n"
        "dump Canvas/Selling/Content/Counter/Label\n"
        "tap-at " + garage + "Toolbox\n"
        "dump Canvas/Selling/Content/Gain\n"  // the last sale's gain floats up where it was tapped
        "tap-at " + garage + "OldTyre\n"  // past the limit: sells nothing
        "wait 1.2\n"
        "dump " + kMoney + "\ndump Canvas/Result/Content/Headline\n"
        "dump Canvas/Result/Content/Counter/C3/Char\ndump Canvas/Result/Content/Counter/C4/Char\n"
        "dump Canvas/Result/Content/Counter/C5/Char\n"
        "press Canvas/Result/Content/Next\nwait 1\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ErrorLines(o.err), std::vector<std::string>{});
    // Paid three steps of $319; sold the safe (1200), the television (220) and the toolbox (90).
    EXPECT_EQ(Texts(o.out), (std::vector<std::string>{"RAISE\\n$957", "43", "ITEMS SOLD:\\n0/3",
                                                      "ITEMS SOLD:\\n2/3", "+$90", "1553", "PROFIT!", "5", "5", "3"}));
    // The script's end quits the game, which sets both first-run flags again as it saves.
    const std::string saved = round.Saved();
    EXPECT_NE(saved.find("\"_moneyCount\":1553"), std::string::npos) << saved;
    const std::string events = round.ProgressionEvents();
    EXPECT_EQ(Count(events, "\"status\":\"Start\""), 2) << events;  // this round and the next
    EXPECT_EQ(Count(events, "\"status\":\"Complete\""), 1) << events;
    EXPECT_EQ(Count(events, "\"status\":\"Fail\""), 0) << events;
}

TEST(GameScene, SkippingOutOfTheAuctionCostsNothing) {
    Round round;
    const Outcome o = round.Play(std::string("frames 3\npress Canvas/Garage Choice/Content/Bid\nwait 2.2\n") +
                                 "press Canvas/Auction/Content/Skip\nwait 1.5\ndump " + kMoney + "\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(Texts(o.out), std::vector<std::string>{"1000"});
    EXPECT_EQ(Count(o.err, "State changed to GarageSelecting!"), 2);
    EXPECT_NE(round.Saved().find("\"_moneyCount\":1000"), std::string::npos) << round.Saved();
}

TEST(GameScene, AfterAQuitTheIntroWaitsForTheTapAndTheTutorialShows) {
    Round round;
    ASSERT_EQ(round.Play("frames 3\nquit\n").exitCode, 0);
    EXPECT_NE(round.Saved().find("\"showIntro\":true"), std::string::npos) << round.Saved();

    const Outcome o = round.Play(
        "wait 2\ndump Canvas/Intro/Content/Tap\n"
        "press Canvas/Intro/Content/Tap\nwait 2\n"
        "dump Canvas/Garage Choice/Content/Bid Hint/Label\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const size_t tap = o.out.find("\"name\":\"Tap\",\"activeSelf\":true");
    EXPECT_NE(tap, std::string::npos) << o.out;
    EXPECT_EQ(Texts(o.out), std::vector<std::string>{"Worth it? Tap BID to start the auction"});
    // The game waited on the intro until the tap, then flew to the garage.
    EXPECT_EQ(Count(o.err, "State changed to Loading!"), 1);
    EXPECT_NE(o.err.find("State changed to GarageSelecting!"), std::string::npos);
}

// The sound switch is the player's setting, not the game's: it survives the program's restart
// under a key of its own, and the record the game saves is the same whether it was pressed or not.
TEST(GameScene, TheSoundSwitchOutlastsARestartAndStaysOutOfThePlayersRecord) {
    Round untouched;
    ASSERT_EQ(untouched.Play("frames 3\nquit\n").exitCode, 0);
    Round switched;
    const Outcome off = switched.Play("frames 3\npress Canvas/Sound\nframes 1\nquit\n");
    ASSERT_EQ(off.exitCode, 0) << off.err;
    EXPECT_EQ(switched.Saved(), untouched.Saved());
    EXPECT_EQ(switched.Saved().find("sound"), std::string::npos) << switched.Saved();
    EXPECT_EQ(Engine::PreferenceStore(switched.data() / "prefs.sqlite").GetString("settings.sound", ""), "off");

    const Outcome restarted = switched.Play("frames 3\ndump Canvas/Sound\npress Canvas/Sound\nframes 1\n");
    ASSERT_EQ(restarted.exitCode, 0) << restarted.err;
    EXPECT_NE(restarted.out.find("\"sprite\":\"Sprites/sound_off.png\""), std::string::npos) << restarted.out;
    EXPECT_EQ(Engine::PreferenceStore(switched.data() / "prefs.sqlite").GetString("settings.sound", ""), "on");
}

// The seeded round ends in profit selling the safe, the television and the toolbox, and in a
// loss selling the tyre, the toolbox and the lamp: confetti over the result only for the profit.
TEST(GameScene, ConfettiCelebratesAProfitOverTheResultAndNeverALoss) {
    struct Case {
        const char* what;
        const char* items[3];
        const char* headline;
        bool confetti;
    } cases[] = {{"profit", {"Safe", "Television", "Toolbox"}, "PROFIT!", true},
                 {"loss", {"OldTyre", "Toolbox", "DeskLamp"}, "LOSE!", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Round round;
        std::string script =
            "frames 3\npress Canvas/Garage Choice/Content/Bid\nwait 2.2\npress Canvas/Auction/Content/Raise\nwait 3.3\n";
        for (const char* item : c.items) script += std::string("tap-at SuburbanGarage(Clone)/Items/") + item + "\n";
        script += "wait 1.2\ndump Canvas/Result/Content/Headline\ndump\n";
        const Outcome o = round.Play(script);
        ASSERT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(Texts(o.out), std::vector<std::string>{c.headline});
        EXPECT_EQ(o.out.find("Confetti(Clone)") != std::string::npos, c.confetti) << o.out;
    }
}

#if defined(GA_HAS_RENDER)
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool Ok() const { return width > 0; }
    // The colour at a point of the 1080x1920 reference screen.
    const unsigned char* At(float x, float y) const {
        const int px = std::clamp(int(x / 1080.0f * width), 0, width - 1);
        const int py = std::clamp(int(y / 1920.0f * height), 0, height - 1);
        return &rgba[(size_t(py) * width + px) * 4];
    }
};

Picture Load(const std::filesystem::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4);
    if (!data) return {};
    p.rgba.assign(data, data + size_t(p.width) * p.height * 4);
    stbi_image_free(data);
    return p;
}

// Share of sampled points whose colour differs between two pictures.
float Difference(const Picture& a, const Picture& b) {
    int differ = 0, total = 0;
    for (float y = 10; y < 1920; y += 20)
        for (float x = 10; x < 1080; x += 20, ++total)
            if (std::abs(a.At(x, y)[0] - b.At(x, y)[0]) + std::abs(a.At(x, y)[1] - b.At(x, y)[1]) +
                    std::abs(a.At(x, y)[2] - b.At(x, y)[2]) > 24)
                ++differ;
    return float(differ) / float(total);
}

// How many distinct colours (coarsely) a region holds: a caption is text on a card, not one flat colour.
int Colours(const Picture& p, float x0, float y0, float x1, float y1) {
    std::vector<int> seen;
    for (float y = y0; y < y1; y += 4)
        for (float x = x0; x < x1; x += 4) {
            const unsigned char* c = p.At(x, y);
            const int key = (c[0] / 32) * 64 + (c[1] / 32) * 8 + c[2] / 32;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
        }
    return int(seen.size());
}
#endif

// A player's round in a real window: every press is a tap at a pixel position, the items' places
// found by a headless run first. Each screen must look different from the one before, with its
// caption drawn where the player looks for it.
TEST(GameScene, AWindowedRoundPlayedByTapsShowsEveryScreen) {
#if !defined(GA_HAS_RENDER)
    GTEST_SKIP() << "this build has no game window";
#else
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs xvfb-run";
    Testing::TempDir dir;
    const std::string command = "GA_BINARY=" + Testing::Quote(GA_BINARY) + " bash " +
                                Testing::Quote(std::string(GA_SOURCE_ROOT) + "/tools/screenshots.sh") + " " +
                                Testing::Quote(dir.Path().string()) + " >" + Testing::Quote((dir.Path() / "log").string()) +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Testing::ReadFile(dir.Path() / "log");
    struct Screen {
        const char* file;
        float x0, y0, x1, y1;  // where its caption is, in reference pixels
    } screens[] = {
        {"intro.png", 140, 420, 940, 760},      // the title
        {"choice.png", 190, 225, 890, 435},     // the garage cost card
        {"auction.png", 150, 240, 930, 380},    // the leading bidder's card
        {"purchase.png", 80, 1350, 1000, 1450}, // the purchase card's title
        {"selling.png", 230, 225, 850, 435},    // the sold-items counter
        {"result.png", 60, 470, 1020, 740},     // PROFIT! or LOSE!
    };
    Picture previous;
    for (const Screen& s : screens) {
        const Picture picture = Load(dir.Path() / s.file);
        ASSERT_TRUE(picture.Ok()) << s.file;
        if (previous.Ok()) {
            EXPECT_GT(Difference(previous, picture), 0.02f) << s.file << " looks like the screen before";
        }
        EXPECT_GE(Colours(picture, s.x0, s.y0, s.x1, s.y1), 3) << s.file << ": nothing drawn where its caption is";
        previous = picture;
    }
#endif
}

}  // namespace
