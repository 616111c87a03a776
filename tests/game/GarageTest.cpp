/*
 * Checks how a garage chooses the items it shows, prices them, raises its door and flies the
 * camera away before the round restarts. The garage tests write a small template from a
 * description, copy it into the world and run Init, which picks the candidates and sets the total
 * value and the bid step. Two further tests hold the shipped garages and items to the same rules.
 * The flight test loads a scene with states, because the end of the flight saves and reloads.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "GameFixture.h"
#include "engine/Physics.h"
#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Rounding.h"
#include "framework/Bootstrap.h"
#include "game/Garage.h"
#include "game/GarageItem.h"
#include "support/ExpectNear.h"

namespace {

using GameTest::EGamestate;
using GameTest::GarageDesc;
using GameTest::Item;

class GarageTest : public GameTest::GameFixture {
protected:
    // Copies the template into the (otherwise empty) world, as loading does, and fills it.
    Garage* Spawn(const GarageDesc& desc) {
        // Templates are cached per path: each spawn gets a path of its own.
        const std::string path = "Garages/Test" + std::to_string(++spawned);
        WriteGarage(path, desc);
        Engine::SceneObject* original = tw.World().GetResources().LoadTemplate(path);
        if (!original) return nullptr;
        Garage* garage = tw.World().Instantiate(*original)->GetComponent<Garage>();
        // Init makes the choice at once, so the garage is filled when Spawn returns, before any
        // frame has run. The seed for the random draw must therefore be set before Spawn.
        garage->Init();
        return garage;
    }
    // The candidates (items directly under the items root) that show after Init.
    static std::vector<GarageItem*> Shown(Garage& garage) {
        // The result keeps the child order of the template, while garageItems puts the good ones
        // first. The two hold the same items but can differ in order.
        std::vector<GarageItem*> shown;
        Engine::SceneObject* root = garage.Owner().FindChild("Items");
        for (size_t i = 0; i < root->ChildCount(); ++i)
            if (root->Child(i)->ActiveSelf())
                shown.push_back(root->Child(i)->GetComponent<GarageItem>());
        return shown;
    }
    // Raised before use, so the first path of a test is Garages/Test1.
    int spawned = 0;
};

// Three good and three bad candidates around the threshold, and a valuable item nested under a
// bad one, which must never be a candidate.
GarageDesc Mixed(int32_t itemsCount, float goodShare) {
    GarageDesc desc;
    desc.name = "Mixed";
    desc.itemsCount = itemsCount;
    desc.goodItemsCondition = goodShare;
    // Good means a cost above 100: Lamp, Vase and Clock are good, and Crate, Box and Can are bad.
    // Clock at 101 and Crate at 100 stand on either side of the limit.
    desc.items = {{"Lamp", 300},  {"Crate", 100, {{"Jewel", 500}}},
                  {"Vase", 150},  {"Box", 50},
                  {"Clock", 101}, {"Can", 20}};
    return desc;
}

TEST_F(GarageTest, ShowsTheAskedCountWithTheGoodShareAndPricesIt) {
    // The good count asked for is itemsCount x goodShare, rounded, and the rest are asked for as
    // bad; each part is then cut to the three that exist. Seven at 0.5 asks for 4 and 3 and gets 3
    // and 3. Five at 1.0 asks for 5 and 0 and gets 3, as missing good items are not made up with
    // bad ones.
    struct Case {
        int32_t itemsCount;
        float goodShare;
        int shown;
        int good;
    } cases[] = {
        {4, 0.5f, 4, 2}, {5, 0.5f, 5, 2},  // 2.5 good rounds to the even 2
        {7, 0.5f, 6, 3},  // 3.5 rounds to 4 good, but only 3 exist: all three, and 3 bad
        {3, 0.5f, 3, 2},  // 1.5 rounds to 2
        {3, 0.0f, 3, 0}, {3, 1.0f, 3, 3},
        {5, 1.0f, 3, 3},  // more good asked for than there are: every good one
        {0, 0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.itemsCount << " items, share " << c.goodShare);
        // Which candidates are drawn may change with the seed, but the counts, the order and the
        // prices must hold for each draw.
        for (uint32_t seed : {1u, 2u, 3u}) {
            Engine::Random::Seed(seed);
            // The log lines are counted per garage below, so those of the previous spawn have to
            // go first.
            log.Clear();
            Garage* garage = Spawn(Mixed(c.itemsCount, c.goodShare));
            ASSERT_NE(garage, nullptr);
            const std::vector<GarageItem*> shown = Shown(*garage);
            int good = 0;
            int32_t sum = 0;
            for (GarageItem* item : shown) {
                good += item->cost() > 100;
                sum += item->cost();
            }
            EXPECT_EQ(static_cast<int>(shown.size()), c.shown);
            EXPECT_EQ(good, c.good);
            // A shown Crate adds its own 100 to the total but not the 500 of the Jewel inside it.
            EXPECT_EQ(garage->itemTotalCost(), sum);

            // garageItems: exactly the shown candidates, good ones first.
            ASSERT_EQ(garage->garageItems().size(), shown.size());
            // The first c.good entries must cost more than 100 and the others at most 100. For
            // five items at 0.5 these are indexes 0 and 1 against 2 to 4.
            for (size_t i = 0; i < garage->garageItems().size(); ++i) {
                GarageItem* item = garage->garageItems()[i].Get();
                ASSERT_NE(item, nullptr);
                EXPECT_TRUE(item->Owner().ActiveSelf());
                EXPECT_EQ(item->cost() > 100, static_cast<int>(i) < c.good) << item->Owner().Name();
            }

            // The nested item is visible exactly when its parent is, and never chosen.
            Engine::SceneObject* crate = garage->Owner().FindPath("Items/Crate");
            Engine::SceneObject* jewel = garage->Owner().FindPath("Items/Crate/Jewel");
            // Init leaves the nested item's own flag on, so whether it can be seen depends on the
            // crate alone.
            EXPECT_TRUE(jewel->ActiveSelf());
            EXPECT_EQ(jewel->ActiveInHierarchy(), crate->ActiveSelf());
            for (const auto& item : garage->garageItems()) EXPECT_NE(&item->Owner(), jewel);

            // One line per good candidate: Lamp, Vase and Clock, not the nested Jewel.
            EXPECT_EQ(log.Count("good item"), 3);
            EXPECT_EQ(log.Count("under 'Items'"), 3);
            EXPECT_FALSE(log.Contains("Jewel"));
            EXPECT_TRUE(log.Errors().empty());
            // A destroyed object goes at the end of a frame, so one frame runs before the next
            // garage is spawned.
            tw.World().Destroy(&garage->Owner());
            tw.Frame();
        }
    }
}

TEST_F(GarageTest, ThresholdIsOneHundredInclusiveOnTheBadSide) {
    struct Case {
        float goodShare;
        std::vector<int32_t>
            shownCosts;  // in the order of the template, which a full take keeps as a set
    } cases[] = {{1.0f, {300, 150, 101}}, {0.0f, {100, 50, 20}}};
    // Three items are asked for and exactly three of the kind exist, so the draw has no freedom
    // and no seed is needed. The costs 101 and 100 land on different sides, which fixes the limit.
    for (const Case& c : cases) {
        Garage* garage = Spawn(Mixed(3, c.goodShare));
        std::vector<int32_t> costs;
        for (GarageItem* item : Shown(*garage)) costs.push_back(item->cost());
        EXPECT_EQ(costs, c.shownCosts) << "share " << c.goodShare;
        tw.World().Destroy(&garage->Owner());
        tw.Frame();
    }
}

TEST_F(GarageTest, ItemsOutsideTheItemsRootStayVisibleAndAreNeverChosen) {
    Engine::SceneObject* shelf = tw.World().CreateObject("Shelf");
    shelf->AddComponent<GarageItem>();  // cost 0: a bad item, but not under this garage's root
    // Six at 0.5 takes all of the garage's own candidates, 3 good and 3 bad. The shelf exists
    // before Init runs, so a search through the whole world instead of the items root would find
    // it.
    Garage* garage = Spawn(Mixed(6, 0.5f));
    EXPECT_TRUE(shelf->ActiveSelf());
    for (const auto& item : garage->garageItems()) EXPECT_NE(&item->Owner(), shelf);
}

TEST_F(GarageTest, BidStepIsSinglePrecisionRoundedHalfToEven) {
    // The step is a fifth of the total times the multiplier. 1234 / 5 x 1.0 = 246.8 becomes 247,
    // and 1225 / 5 x 0.5 = 122.5 becomes 122, where rounding halves up would give 123.
    struct Case {
        int32_t total;
        float multiply;
        int32_t bidCost;
    } cases[] = {
        {1234, 1.0f, 247},  // 246.8
        {1225, 0.5f, 122},  // 122.5 goes to the even neighbour
        {1235, 0.5f, 124},  // 123.5 as well
        {1000, 1.5f, 300}, {0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        GarageDesc desc;
        desc.name = "Priced";
        desc.itemsCount = 1;
        // The share has to ask for the kind the single item belongs to. A share of 1 with only a
        // cheap item present would show nothing, because bad items do not fill in for good ones.
        desc.goodItemsCondition = c.total > 100 ? 1.0f : 0.0f;
        desc.bidMultiply = c.multiply;
        desc.items = {{"Only", c.total}};
        Garage* garage = Spawn(desc);
        EXPECT_EQ(garage->itemTotalCost(), c.total);
        EXPECT_EQ(garage->bidCost(), c.bidCost) << c.total << " x " << c.multiply;
        tw.World().Destroy(&garage->Owner());
        tw.Frame();
    }
}

TEST_F(GarageTest, ValueSaturatesInsteadOfWrapping) {
    GarageDesc desc;
    desc.name = "Rich";
    desc.itemsCount = 2;
    desc.goodItemsCondition = 1.0f;
    desc.items = {{"Crown", INT_MAX}, {"Sceptre", INT_MAX}};
    Garage* garage = Spawn(desc);
    // Two costs of INT_MAX would wrap to -2 in 32 bits. The sum has to stop at the limit instead,
    // and the step derived from it has to stay positive.
    EXPECT_EQ(garage->itemTotalCost(), INT_MAX);
    EXPECT_GT(garage->bidCost(), 0);
}

TEST_F(GarageTest, DoorRisesFourUnitsInOneSecond) {
    GarageDesc desc = Mixed(2, 0.5f);
    // A start away from the origin shows that the rise is added to the door's own position: y goes
    // from 1 to 1 + 4 = 5, while x and z stay.
    desc.doorPosition = {1.0f, 1.0f, 2.0f};
    Garage* garage = Spawn(desc);
    Engine::SceneObject* door = garage->Owner().FindChild("Door");
    Testing::ExpectNear(door->GetTransform().Position(), glm::vec3(1.0f, 1.0f, 2.0f), 1e-5f);
    tw.Seconds(0.5);
    // Halfway through, the door only has to be between its start and its end; the shape of the
    // movement is left open.
    const float halfway = door->GetTransform().Position().y;
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 5.0f);
    tw.Seconds(0.5);
    Testing::ExpectNear(door->GetTransform().Position(), glm::vec3(1.0f, 5.0f, 2.0f), 1e-5f);
    tw.Seconds(1.0);
    Testing::ExpectNear(door->GetTransform().Position(), glm::vec3(1.0f, 5.0f, 2.0f),
                        1e-5f);  // no further rise
}

TEST_F(GarageTest, MissingDoorIsReportedAndTheGarageStillFills) {
    GarageDesc desc = Mixed(2, 0.5f);
    desc.withDoor = false;
    Garage* garage = Spawn(desc);
    EXPECT_EQ(garage->garageItems().size(), 2u);
    EXPECT_GT(garage->bidCost(), 0);
    // This is an ASSERT because the next line reads the first error and needs it to exist.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("_door is not set"), std::string::npos) << log.Errors()[0];
}

// The shipped templates must hold enough candidates of each kind for their own counts.
TEST(ShippedGarages, ShowTheirItemCountWithTheirGoodShare) {
    GameTest::RegisterTypes();
    Engine::Log::LogCapture log;
    // The world reads the project's own assets here instead of a temporary folder. The log is
    // declared before the world, so it is destroyed after it and still exists while the world is
    // torn down.
    Testing::TestWorld tw(GA_SOURCE_ASSETS);
    const std::vector<Engine::SceneObject*> templates =
        tw.World().GetResources().LoadAllTemplates("Garages");
    // With an empty list the loop below would check nothing and the test would still pass.
    ASSERT_FALSE(templates.empty());
    for (Engine::SceneObject* original : templates) {
        SCOPED_TRACE(original->Name());
        Garage* garage = tw.World().Instantiate(*original)->GetComponent<Garage>();
        ASSERT_NE(garage, nullptr);
        Engine::FieldCollector fields;
        garage->VisitFields(fields);
        // Finds a declared field by its name and returns its address without a type. The cast at
        // each use must therefore name the field's real type, and an unknown name gives null,
        // which must not be read.
        auto field = [&](std::string_view name) {
            for (const Engine::FieldRef& f : fields.fields)
                if (f.name == name) return f.ptr;
            // Both returns of the lambda must have the same type for its result to be deduced, so
            // a bare nullptr would not compile here.
            return static_cast<void*>(nullptr);
        };
        const int32_t count = *static_cast<int32_t*>(field("_itemsCount"));
        const float share = *static_cast<float*>(field("_goodItemsCondition"));
        garage->Init();
        int good = 0;
        for (const auto& item : garage->garageItems()) good += item->cost() > 100;
        // Init would quietly show fewer items when a kind runs short, so the count is compared
        // with the field itself. A garage of 5 at share 0.5 must hold at least 2 good and 3 bad
        // candidates.
        EXPECT_EQ(static_cast<int32_t>(garage->garageItems().size()), count);
        EXPECT_EQ(good, Engine::RoundHalfToEven(share * static_cast<float>(count)));
        EXPECT_GT(garage->bidCost(), 0);
        tw.World().Destroy(&garage->Owner());
        tw.Frame();
    }
    // The message after the check is evaluated only when the check fails, so index 0 is not read
    // on an empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

// Every item the catalogue lists can be sold: it has a value, and a solid collider where its
// model is, so a tap on the model finds it.
TEST(ShippedItems, HaveAPositiveCostAndAColliderAroundTheirModel) {
    GameTest::RegisterTypes();
    Engine::Log::LogCapture log;
    Testing::TestWorld tw(GA_SOURCE_ASSETS);
    const std::vector<Engine::SceneObject*> templates = tw.World().GetResources().LoadAllTemplates("Items");
    // A lower bound on the count makes a folder that loads short fail here, rather than pass with
    // fewer items checked.
    ASSERT_GE(templates.size(), 16u);
    for (Engine::SceneObject* original : templates) {
        SCOPED_TRACE(original->Name());
        Engine::SceneObject* item = tw.World().Instantiate(*original);
        ASSERT_NE(item->GetComponent<GarageItem>(), nullptr);
        EXPECT_GT(item->GetComponent<GarageItem>()->cost(), 0);
        auto* collider = item->GetComponent<Engine::BoxCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->isTrigger);
        auto* mesh = item->GetComponent<Engine::MeshRenderer>();
        ASSERT_NE(mesh, nullptr);
        ASSERT_NE(mesh->GetModel(), nullptr);
        // The box reaches half its size to each side of its centre: centre 0.5 and size 1 cover 0
        // to 1. On each axis this range must enclose the model's bounds, with 0.001 allowed for
        // rounding.
        const Engine::Bounds model = mesh->LocalBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(collider->center[axis] - collider->size[axis] / 2, model.min()[axis] + 1e-3f) << axis;
            EXPECT_GE(collider->center[axis] + collider->size[axis] / 2, model.max()[axis] - 1e-3f) << axis;
        }
        tw.World().Destroy(item);
    }
    tw.Frame();
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

// The camera flight needs a whole game scene: its end restarts the round.
class GarageFlightTest : public GameTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The loading state supplies the garage that the test takes from currentGarage.
        // GarageSelecting has no systems here, so nothing but the test itself starts a flight.
        Load(GameTest::Scene(
            {GameTest::State(EGamestate::Loading, {GameTest::System("GarageLoadingSystem",
                                                                    GameTest::GarageTemplates())}),
             GameTest::State(EGamestate::GarageSelecting, {})},
            EGamestate::Loading));
        // The save comes at the end of the flight while the flown camera is still the main one.
        // Its pose is copied at this moment because the reload replaces the scene, and the camera
        // with it.
        Tamrin::Bootstrap::OnSaveEvent.Subscribe([this] {
            ++saves;
            Engine::Camera* camera = Engine::Camera::Main();
            cameraAtRestart = camera->GetTransform().Position();
            cameraEulerAtRestart = camera->GetTransform().EulerAngles();
        });
    }
    int saves = 0;
    glm::vec3 cameraAtRestart{0.0f};
    glm::vec3 cameraEulerAtRestart{0.0f};
};

TEST_F(GarageFlightTest, CameraFliesToTheEndPoseThenTheRoundRestartsOnce) {
    Garage* garage = Game().currentGarage.Get();
    ASSERT_NE(garage, nullptr);
    // Loading the test scene has counted already, so the restart is measured as a difference from
    // here.
    const int loads = tw.World().SceneLoadCount();
    garage->MoveCamera();
    EXPECT_TRUE(garage->IsMovingCamera());
    // The checks fall at 0.45 s, with no restart yet, and at 0.55 s, with one. The second press
    // comes at 0.25 s; if it began the flight anew, the restart would not have come by 0.55 s.
    tw.Seconds(0.25);
    garage->MoveCamera();  // a second press during the flight
    tw.Seconds(0.2);
    EXPECT_EQ(saves, 0) << "the restart waits for the end of the flight";
    tw.Seconds(0.1);
    EXPECT_EQ(saves, 1);
    Testing::ExpectNear(cameraAtRestart, glm::vec3(0.0f, 2.0f, -6.0f), 1e-4f);
    Testing::ExpectNear(cameraEulerAtRestart, glm::vec3(10.0f, 0.0f, 0.0f), 1e-3f);
    EXPECT_EQ(tw.World().SceneLoadCount(), loads + 1);
    // A second restart, queued by the ignored press, would show up within this extra second.
    tw.Seconds(1.0);
    EXPECT_EQ(saves, 1) << "no second restart";
    EXPECT_EQ(tw.World().SceneLoadCount(), loads + 1);
    EXPECT_TRUE(log.Errors().empty()) << log.Errors()[0];
}

}  // namespace
