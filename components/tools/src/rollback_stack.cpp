#include "tools/rollback_stack.h"

RollbackStack::RollbackStack(std::function<void()> first) {
    actions_.push_back(std::move(first));
}

RollbackStack::~RollbackStack() {
    for (auto action = actions_.rbegin(); action != actions_.rend(); ++action) {
        try {
            (*action)();
        } catch (...) {
            // An undo that fails must not keep the others from running.
        }
    }
}

void RollbackStack::push(std::function<void()> action) {
    actions_.push_back(std::move(action));
}

void RollbackStack::dismiss() {
    actions_.clear();
}
