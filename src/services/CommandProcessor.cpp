/*
 * Runs each command on arrival and queues it for a later undo.
 */
#include "services/CommandProcessor.h"

#include <cassert>

namespace Tamrin {

void CommandProcessor::Process(std::unique_ptr<ICommand> command) {
    assert(command && "Process needs a command");
    commands.push_back(std::move(command));
    commands.back()->Execute();
}

void CommandProcessor::Undo() {
    if (commands.empty()) return;
    // Off the queue before its Undo runs, so a throw cannot bring it back.
    std::unique_ptr<ICommand> oldest = std::move(commands.front());
    commands.pop_front();
    oldest->Undo();
}

}  // namespace Tamrin
