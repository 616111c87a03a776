#include "engine/CallbackList.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CountingAllocator.h"
#include "engine/Guard.h"

using Engine::CallbackList;

namespace {

TEST(CallbackList, RunsByOrderNumberThenSubscriptionOrder) {
    CallbackList<std::vector<std::string>&> list;
    auto add = [&](const char* name, int order) {
        return list.Subscribe([name](std::vector<std::string>& heard) { heard.push_back(name); }, order);
    };
    add("a", 0);
    add("late", 5);
    add("early", -1);
    const auto twice = add("b", 0);
    // The order argument is left out here, and the callback must still land between "early" and
    // "late".
    list.Subscribe([](std::vector<std::string>& heard) { heard.push_back("b"); });
    std::vector<std::string> heard;
    list.Raise(heard);
    EXPECT_EQ(heard, (std::vector<std::string>{"early", "a", "b", "b", "late"}));

    list.Unsubscribe(twice);
    list.Unsubscribe(twice);  // gone already: ignored
    list.Unsubscribe(12345);
    // Five were subscribed and one id was valid, so the repeated and the unknown id removed
    // nothing.
    EXPECT_EQ(list.Count(), 4u);
    list.Clear();
    EXPECT_TRUE(list.Empty());
    heard.clear();
    list.Raise(heard);
    EXPECT_TRUE(heard.empty());
}

// The raise keeps the list it began with: a callback that unsubscribes itself is not freed while
// it runs (its captured text is still readable), one unsubscribed by another still runs, and one
// subscribed meanwhile waits for the next raise.
TEST(CallbackList, ARaiseWalksTheListAsItWasWhenItBegan) {
    CallbackList<> list;
    std::vector<std::string> heard;
    // Declared ahead of the lambda and captured by reference, because an id is known only once
    // Subscribe has returned.
    CallbackList<>::Id self = 0, other = 0;
    self = list.Subscribe([&, name = std::string("first, which leaves and takes the second along")] {
        list.Unsubscribe(self);
        list.Unsubscribe(other);
        // This inner lambda refers to the test's own vector, not to the outer closure, so it still
        // works after the outer callback is gone.
        list.Subscribe([&] { heard.push_back("joined"); });
        heard.push_back(name);
    });
    other = list.Subscribe([&] { heard.push_back("second"); });
    list.Raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"first, which leaves and takes the second along", "second"}));
    heard.clear();
    list.Raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"joined"}));
}

// An edit during a raise changes a copy: a raise nested after it walks the copy, the outer one
// the entries it began with. A list cleared, or even destroyed, by one of its callbacks still
// finishes the raise on entries that live until it is done.
TEST(CallbackList, AnEditDuringARaiseLeavesTheWalkedEntriesToTheRaise) {
    CallbackList<int> list;
    std::vector<std::string> heard;
    bool nested = false;
    list.Subscribe([&](int depth) {
        heard.push_back("first " + std::to_string(depth));
        if (depth > 0) return;
        list.Subscribe([&](int d) { heard.push_back("joined " + std::to_string(d)); });
        list.Raise(1);
        nested = true;
    });
    list.Subscribe([&](int depth) { heard.push_back("second " + std::to_string(depth)); });
    list.Raise(0);
    EXPECT_TRUE(nested);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 0", "first 1", "second 1", "joined 1", "second 0"}));

    auto owned = std::make_unique<CallbackList<>>();
    std::vector<std::string> after;
    owned->Subscribe([&, text = std::string("a callback whose text outlives the list that held it")] {
        owned->Clear();
        owned.reset();
        after.push_back(text);
    });
    owned->Subscribe([&] { after.push_back("still walked"); });
    owned->Raise();
    EXPECT_EQ(after, (std::vector<std::string>{"a callback whose text outlives the list that held it", "still walked"}));
}

TEST(CallbackList, AnErrorStopsTheRaiseAndReachesTheRaiser) {
    CallbackList<int> list;
    int depthInside = 0;
    int after = 0;
    list.Subscribe([&](int) {
        depthInside = Engine::Guard::Depth();
        throw std::runtime_error("refused");
    });
    list.Subscribe([&](int) { ++after; });
    EXPECT_THROW(list.Raise(1), std::runtime_error);
    EXPECT_EQ(depthInside, 1) << "a raise counts as running a callback";
    EXPECT_EQ(after, 0);
    EXPECT_EQ(Engine::Guard::Depth(), 0);
}

TEST(CallbackList, RaisingAllocatesNothing) {
    CallbackList<const std::string&> list;
    size_t letters = 0;
    for (int i = 0; i < 4; ++i) list.Subscribe([&letters](const std::string& s) { letters += s.size(); });
    const std::string word = "a word too long for the small-string buffer of any library";
    // One raise before the baseline keeps first-use costs out of the count.
    list.Raise(word);
    const long before = Testing::AllocationCount();
    // A callback or argument copied per raise would show here, since copying this word needs the
    // heap.
    for (int i = 0; i < 100; ++i) list.Raise(word);
    int visited = 0;
    list.ForEach([&visited](const auto&) { ++visited; });
    EXPECT_EQ(Testing::AllocationCount() - before, 0);
    // 101 raises, the early one included, times four callbacks.
    EXPECT_EQ(letters, 101 * 4 * word.size());
    EXPECT_EQ(visited, 4);
}

}  // namespace
