#pragma once
#include <deque>
#include <memory>

namespace Tamrin {

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
    virtual void Undo() = 0;
};

// Undo takes back the OLDEST command still held: first in, first out, not a stack.
class CommandProcessor {
public:
    // `maxCount` was only ever a starting capacity; a deque grows in blocks and needs none, and
    // nothing limits how many commands are held.
    explicit CommandProcessor(int maxCount) { (void)maxCount; }
    void Process(std::unique_ptr<ICommand> command);  // keeps it, then executes it
    void Undo();  // nothing when empty
    size_t Count() const { return commands.size(); }

private:
    std::deque<std::unique_ptr<ICommand>> commands;
};

}  // namespace Tamrin
