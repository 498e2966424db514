#pragma once

#include <type_traits>

// The subset of tinyfsm's state-machine template that lumeno's state machines use. The machine's root class F
// derives from Fsm<F>; every state is a class derived from F with one static, default-constructed instance.
namespace tinyfsm {

// Empty base for event records.
struct Event {};

namespace detail {

template <typename S>
struct StateInstance {
    static S value;
};

template <typename S>
S StateInstance<S>::value;

}  // namespace detail

template <typename F>
class Fsm {
  public:
    // Null until the machine is started (or its initial state set).
    static F* current_state_ptr;

    template <typename S>
    static constexpr S& state() {
        static_assert(std::is_base_of_v<F, S>, "the state does not belong to this machine");
        return detail::StateInstance<S>::value;
    }

    template <typename S>
    static constexpr bool is_in_state() {
        static_assert(std::is_base_of_v<F, S>, "the state does not belong to this machine");
        return current_state_ptr == &detail::StateInstance<S>::value;
    }

    // Makes the initial state current without its entry(); FSM_INITIAL_STATE defines it.
    static void set_initial_state();

    // A hook the machine may hide; start() does not call it.
    static void reset() {}

    static void enter() { current_state_ptr->entry(); }

    static void start() {
        set_initial_state();
        enter();
    }

    // Calls the current state's reaction at once. Before the machine has a state the event is dropped.
    template <typename E>
    static void dispatch(E const& event) {
        if (current_state_ptr != nullptr) current_state_ptr->react(event);
    }

    // Forgets the current state so that a test can start the machine again. Not part of tinyfsm itself.
    static void reset_for_test() { current_state_ptr = nullptr; }

  protected:
    // exit() of the current state, S becomes current, entry() of S.
    template <typename S>
    void transit() {
        static_assert(std::is_base_of_v<F, S>, "the state does not belong to this machine");
        current_state_ptr->exit();
        current_state_ptr = &detail::StateInstance<S>::value;
        current_state_ptr->entry();
    }

    // As transit(), with the action run between the old state's exit() and the switch.
    template <typename S, typename ActionFunction>
    void transit(ActionFunction action_function) {
        static_assert(std::is_base_of_v<F, S>, "the state does not belong to this machine");
        current_state_ptr->exit();
        action_function();
        current_state_ptr = &detail::StateInstance<S>::value;
        current_state_ptr->entry();
    }

    // Does nothing at all (no exit, no entry) unless the condition holds.
    template <typename S, typename ActionFunction, typename ConditionFunction>
    void transit(ActionFunction action_function, ConditionFunction condition_function) {
        if (condition_function()) transit<S>(action_function);
    }
};

template <typename F>
F* Fsm<F>::current_state_ptr = nullptr;

}  // namespace tinyfsm

// Defines the machine's initial state; stands at global scope, once per machine.
#define FSM_INITIAL_STATE(_FSM, _STATE)                            \
    namespace tinyfsm {                                            \
    template <>                                                    \
    void Fsm<_FSM>::set_initial_state() {                          \
        current_state_ptr = &detail::StateInstance<_STATE>::value; \
    }                                                              \
    }
