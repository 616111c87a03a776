/*
 * Checks that CommandProcessor runs commands as they arrive and undoes them in that same order,
 * using commands that log their calls.
 */
#include "services/CommandProcessor.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Recorded : Tamrin::ICommand {
    Recorded(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void Execute() override { log.push_back("do " + name); }
    void Undo() override { log.push_back("undo " + name); }
    std::string name;
    std::vector<std::string>& log;
};

TEST(CommandProcessor, UndoesTheOldestFirstAndHoldsMoreThanItsStartingCapacity) {
    std::vector<std::string> log;
    Tamrin::CommandProcessor processor(2);
    // The processor takes ownership of each command. The third one exceeds the starting capacity
    // of 2 and must still be kept.
    for (const char* name : {"a", "b", "c"}) processor.Process(std::make_unique<Recorded>(name, log));
    EXPECT_EQ(processor.Count(), 3u);
    // One undo more than there are commands: the fourth finds nothing left and leaves the log as
    // it is.
    for (int i = 0; i < 4; ++i) processor.Undo();
    EXPECT_EQ(log, (std::vector<std::string>{"do a", "do b", "do c", "undo a", "undo b", "undo c"}));
    EXPECT_EQ(processor.Count(), 0u);
}

}  // namespace
