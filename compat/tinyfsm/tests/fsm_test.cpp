/*
 * Tests the state-machine template with a small machine whose states write each entry, exit and
 * action to a shared journal. A test dispatches events and compares the journal with the expected
 * order of calls. The current state and the journal are both static and outlast a test, so the
 * fixture resets them before each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tinyfsm.hpp"

namespace {

std::vector<std::string> journal;

struct Go : tinyfsm::Event {};
struct GoWithAction : tinyfsm::Event {};
struct GoIf : tinyfsm::Event {
    bool allowed = false;
};
struct Again : tinyfsm::Event {};
struct Chain : tinyfsm::Event {};
struct Unhandled : tinyfsm::Event {};

// Dispatch calls through a Machine pointer, so the overload is picked from this list and the
// state's override runs. An event with its own overload does nothing unless the state overrides
// it; Unhandled has none, converts to Event and is journalled as "ignored".
struct Machine : tinyfsm::Fsm<Machine> {
    virtual void entry() {}
    virtual void exit() {}
    virtual void react(tinyfsm::Event const&) { journal.push_back("ignored"); }
    virtual void react(Go const&) {}
    virtual void react(GoWithAction const&) {}
    virtual void react(GoIf const&) {}
    virtual void react(Again const&) {}
    virtual void react(Chain const&) {}
    virtual ~Machine() = default;
};

struct Second;
struct Passing;

struct First : Machine {
    using Machine::react;
    void entry() override { journal.push_back("First.entry"); }
    void exit() override { journal.push_back("First.exit"); }
    void react(Go const&) override { transit<Second>(); }
    void react(GoWithAction const&) override {
        // The action runs before the current state is switched, so is_in_state<First>() still
        // holds although First.exit has run.
        transit<Second>(
            [] { journal.push_back(is_in_state<First>() ? "action in First" : "action elsewhere"); });
    }
    void react(GoIf const& event) override {
        // Capturing the event by reference works because transit() calls the condition before it
        // returns.
        transit<Second>([] { journal.push_back("action"); }, [&event] { return event.allowed; });
    }
    // A transition to the same state is not skipped: exit() and entry() both run.
    void react(Again const&) override { transit<First>(); }
    void react(Chain const&) override { transit<Passing>(); }
};

struct Second : Machine {
    using Machine::react;
    void entry() override { journal.push_back("Second.entry"); }
    void exit() override { journal.push_back("Second.exit"); }
    void react(Go const&) override { transit<First>(); }
};

// Moves on from its own entry(), as a text cycle's set-text step does.
struct Passing : Machine {
    void entry() override {
        journal.push_back("Passing.entry");
        // Passing is already current here, so the nested transit() calls Passing.exit and then
        // Second.entry. The outer transit() has nothing left to do after entry(), so the machine
        // stays in Second.
        transit<Second>();
    }
    void exit() override { journal.push_back("Passing.exit"); }
};

}  // namespace

// The macro opens namespace tinyfsm, so the unnamed namespace is closed around it. The
// specialisation must also come before the first use of set_initial_state() below.
FSM_INITIAL_STATE(Machine, First)

namespace {

class FsmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Machine::reset_for_test();
        journal.clear();
    }
};

using Journal = std::vector<std::string>;

TEST_F(FsmTest, StartRunsTheInitialEntryAndSetInitialStateDoesNot) {
    Machine::set_initial_state();
    EXPECT_TRUE(Machine::is_in_state<First>());
    EXPECT_TRUE(journal.empty());

    Machine::start();
    EXPECT_EQ(journal, Journal{"First.entry"});
    EXPECT_EQ(Machine::current_state_ptr, &Machine::state<First>());
}

TEST_F(FsmTest, TransitionOrders) {
    struct Case {
        const char* name;
        void (*send)();
        Journal expected;
        bool ends_in_second;
    };
    const Case cases[] = {
        {"plain", [] { Machine::dispatch(Go{}); }, {"First.exit", "Second.entry"}, true},
        {"action between exit and switch",
         [] { Machine::dispatch(GoWithAction{}); },
         {"First.exit", "action in First", "Second.entry"},
         true},
        {"condition true",
         [] {
             // The empty braces initialise the Event base, and the second value is `allowed`.
             Machine::dispatch(GoIf{{}, true});
         },
         {"First.exit", "action", "Second.entry"},
         true},
        {"condition false",
         [] {
             Machine::dispatch(GoIf{{}, false});
         },
         {},
         false},
        {"same state again", [] { Machine::dispatch(Again{}); }, {"First.exit", "First.entry"}, false},
        {"transit inside entry",
         [] { Machine::dispatch(Chain{}); },
         {"First.exit", "Passing.entry", "Passing.exit", "Second.entry"},
         true},
        {"unhandled event", [] { Machine::dispatch(Unhandled{}); }, {"ignored"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts afresh in First; clearing after start() keeps First.entry out of the
        // expected lists.
        Machine::reset_for_test();
        Machine::start();
        journal.clear();
        c.send();
        EXPECT_EQ(journal, c.expected);
        EXPECT_EQ(Machine::is_in_state<Second>(), c.ends_in_second);
        // Checking both states also rules out that the machine is left in Passing.
        EXPECT_EQ(Machine::is_in_state<First>(), !c.ends_in_second);
    }
}

TEST_F(FsmTest, RoundTripAndReset) {
    Machine::start();
    Machine::dispatch(Go{});
    Machine::dispatch(Go{});
    EXPECT_EQ(journal, (Journal{"First.entry", "First.exit", "Second.entry", "Second.exit", "First.entry"}));

    Machine::reset_for_test();
    EXPECT_EQ(Machine::current_state_ptr, nullptr);
    EXPECT_FALSE(Machine::is_in_state<First>());
}

TEST_F(FsmTest, AnEventBeforeTheStartIsDropped) {
    Machine::dispatch(Go{});
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Machine::current_state_ptr, nullptr);
}

}  // namespace
