/*
 * Checks the blocking systemd client calls: what they send, what they answer, and how long they
 * may take when nobody replies. The first fixture puts a fake manager on a private bus, which can
 * fail a method, stall, or forget a unit. The second has no bus of its own; its tests point
 * DBUS_SYSTEM_BUS_ADDRESS at a socket that stays silent or at a path that does not exist. Time
 * limits are measured with the steady clock, which a change of the system time does not move.
 */
#include "devices/systemd_client.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "test_dbus/fake_systemd_manager.h"
#include "test_dbus/private_system_bus.h"
#include "test_support/eventually.h"

namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

class SystemdClientTest : public testing::Test {
  protected:
    // Declared first so that it is up before the manager is built and goes down after it.
    test_dbus::PrivateSystemBus bus;
    test_dbus::FakeSystemdManager manager;
};

TEST_F(SystemdClientTest, StartEnablesThenStartsAndStopStopsThenDisables) {
    EXPECT_GE(start_unit("ssh.socket"), 0);
    EXPECT_EQ(manager.unit_state("ssh.socket"), "active");
    EXPECT_TRUE(manager.unit_file_enabled("ssh.socket"));
    EXPECT_GE(stop_unit("ssh.socket"), 0);
    EXPECT_EQ(manager.unit_state("ssh.socket"), "inactive");
    EXPECT_FALSE(manager.unit_file_enabled("ssh.socket"));
    EXPECT_EQ(manager.calls(),
              (Strings{"EnableUnitFiles ssh.socket false true", "StartUnit ssh.socket replace",
                       "StopUnit ssh.socket replace", "DisableUnitFiles ssh.socket false"}));
}

TEST_F(SystemdClientTest, AFailedEnableStillStarts) {
    // The enable step fails but the start succeeds, and start_unit() still reports success: the
    // start decides the result.
    manager.set_failing("EnableUnitFiles", true);
    EXPECT_GE(start_unit("ssh.service"), 0);
    EXPECT_EQ(manager.unit_state("ssh.service"), "active");
    // With StopUnit failing the result is negative, yet the disable is still sent, as the last
    // recorded call shows. A unit that could not be stopped is thus still kept from starting at
    // boot.
    manager.set_failing("StopUnit", true);
    EXPECT_LT(stop_unit("ssh.service"), 0);
    EXPECT_EQ(manager.calls().back(), "DisableUnitFiles ssh.service false");
}

TEST_F(SystemdClientTest, OnlyTheActiveStateCountsAsActive) {
    struct Case {
        const char* state;
        bool active;
    } cases[] = {
        {"active", true}, {"activating", false}, {"reloading", false}, {"inactive", false}, {"", false}};
    for (const auto& c : cases) {
        manager.set_unit_state("avahi-daemon.service", c.state);
        EXPECT_EQ(is_unit_active("avahi-daemon.service"), c.active) << c.state;
    }
    manager.unload_unit("avahi-daemon.service");
    EXPECT_FALSE(is_unit_active("avahi-daemon.service"));
}

TEST_F(SystemdClientTest, AStalledManagerIsGivenUpAfterTheQueryTimeout) {
    // The unit is active, so a false answer below can only come from the query being given up.
    manager.set_unit_state("ssh.service", "active");
    manager.set_stalled(true);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(is_unit_active("ssh.service"));
    // The lower bound shows that the query really waited for its limit instead of failing at once.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, bus_query_timeout);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, test_support::patience)
        << "not sd-bus's own time-out";
}

TEST_F(SystemdClientTest, ASilentManagerHoldsAJobOnlyForItsTimeout) {
    manager.set_stalled(true);
    auto begin = std::chrono::steady_clock::now();
    // start_unit() has an enable and a start to send, and neither gets a reply; the time for the
    // whole job must stay within the bound.
    EXPECT_LT(start_unit("ssh.socket"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, test_support::patience)
        << "not sd-bus's own time-out";
}

TEST_F(SystemdClientTest, ASilentManagerCostsAQueryOfSeveralUnitsOneTimeout) {
    // The only active unit stands last in the list, and the stalled manager hides it, so the whole
    // query is false.
    manager.set_unit_state("ssh.socket", "active");
    manager.set_stalled(true);
    auto begin = std::chrono::steady_clock::now();
    // Sixteen units: a time-out for each could not end within fifteen, and one leaves a loaded machine
    // seconds of margin.
    EXPECT_FALSE(
        any_unit_active({"a.service", "b.service", "c.service", "d.service", "e.service", "f.service",
                         "g.service", "h.service", "i.service", "j.service", "k.service", "l.service",
                         "m.service", "n.service", "ssh.service", "ssh.socket"}));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 15 * bus_query_timeout);
    manager.set_stalled(false);
    // Once the manager replies again, the same unit is found from second place: one active unit is
    // enough, wherever it stands.
    EXPECT_TRUE(any_unit_active({"ssh.service", "ssh.socket"}));
}

// Takes back the system bus address it set (no test has one but its private bus) and the socket it bound.
class SystemdClientWithoutBus : public testing::Test {
  protected:
    void TearDown() override {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        // Where a test bound no socket there is nothing to remove, and unlink just returns an
        // error that is ignored.
        unlink(silent_bus.c_str());
    }

    const std::string silent_bus = "/run/silent_bus_socket";
};
using SystemdClientWithSilentBus = SystemdClientWithoutBus;

// The bus socket still accepts connections while no daemon serves it (systemd holds it for a daemon
// that was stopped): the connection is never authenticated.
TEST_F(SystemdClientWithSilentBus, GivesUpWithinTheTimeouts) {
    const std::string& path = silent_bus;
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // std::string::copy adds no terminator. The address was zeroed above and the copy stops one
    // byte short of the array, so the path always ends in a null byte.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // Nothing ever calls accept: the kernel completes connections into the backlog by itself, so
    // the client connects and then waits for a handshake that does not come.
    ASSERT_EQ(listen(listener, 16), 0);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);

    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(is_unit_active("ssh.socket"));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, test_support::patience)
        << "not sd-bus's own time-out";
    // The clock starts anew, so the stop gets its own allowance and does not share the query's.
    begin = std::chrono::steady_clock::now();
    EXPECT_LT(stop_unit("ssh.socket"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, test_support::patience)
        << "not sd-bus's own time-out";
    close(listener);
}

TEST_F(SystemdClientWithoutBus, AnswersFailureAtOnce) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/run/no-such-bus", 1);
    auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(open_system_bus());
    // With no socket at the path the connection fails immediately, so no time-out is involved and
    // one second covers all four calls.
    EXPECT_EQ(start_unit("ssh.socket"), -1);
    EXPECT_EQ(stop_unit("ssh.socket"), -1);
    EXPECT_FALSE(is_unit_active("ssh.socket"));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
}

}  // namespace
