#pragma once

#include <functional>
#include <vector>

// Undo actions of a multi-step operation. Unless dismissed, they run last-first when the stack goes out
// of scope; an action that throws is skipped and the others still run.
class RollbackStack {
  public:
    explicit RollbackStack(std::function<void()> first);
    RollbackStack(const RollbackStack&) = delete;
    RollbackStack& operator=(const RollbackStack&) = delete;
    ~RollbackStack();

    void push(std::function<void()> action);
    // Success: the actions are dropped without running.
    void dismiss();

  private:
    std::vector<std::function<void()>> actions_;
};
