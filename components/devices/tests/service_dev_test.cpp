/*
 * Drives the SSH and mDNS switches against a fake systemd manager on a private bus, and once with
 * no bus to reach. The unit calls and pkill run as jobs on the worker pool, after the switch may
 * already have answered, so a test that switches calls finish_pool_jobs() before it looks at what
 * was recorded. The manager keeps its calls in order, so comparing the lists checks the sequence
 * as well as the content.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "devices/mdns_dev.h"
#include "devices/ssh_dev.h"
#include "pool_jobs.h"
#include "test_dbus/fake_systemd_manager.h"
#include "test_dbus/private_system_bus.h"
#include "test_support/sandbox.h"

namespace {

using Strings = std::vector<std::string>;

class ServiceDevTest : public testing::Test {
  protected:
    // The switching calls, without the queries.
    Strings jobs() const {
        // Queries made by is_enabled() land in the same record under names starting with GetUnit.
        // Dropping them lets a test mix queries and switches and still compare against the
        // switching calls alone.
        Strings found;
        for (auto& call : manager.calls()) {
            if (!call.starts_with("GetUnit")) found.push_back(call);
        }
        return found;
    }

    void TearDown() override { test_support::reset_fakes(); }

    // Members are built in this order and destroyed in reverse, so the bus is there before the
    // manager and outlives it.
    test_dbus::PrivateSystemBus bus;
    test_dbus::FakeSystemdManager manager;
};

// Takes back the system bus address it set (no test has one but its private bus) and resets the fakes.
class ServiceDevWithoutBus : public testing::Test {
  protected:
    void TearDown() override {
        unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
        test_support::reset_fakes();
    }
};

TEST_F(ServiceDevTest, SshOnStartsTheSocketThenTheService) {
    EXPECT_TRUE(SSH::dev().enable());
    finish_pool_jobs();
    EXPECT_EQ(jobs(), (Strings{"EnableUnitFiles ssh.socket false true", "StartUnit ssh.socket replace",
                               "EnableUnitFiles ssh.service false true", "StartUnit ssh.service replace"}));
    EXPECT_TRUE(SSH::dev().is_enabled());
    // Switching on must leave running sshd processes alone; only switching off uses pkill.
    EXPECT_TRUE(test_support::fake_calls("pkill").empty());
}

TEST_F(ServiceDevTest, SshOffStopsTheSocketThenTheServiceThenEndsSshd) {
    EXPECT_TRUE(SSH::dev().disable());
    finish_pool_jobs();
    EXPECT_EQ(jobs(), (Strings{"StopUnit ssh.socket replace", "DisableUnitFiles ssh.socket false",
                               "StopUnit ssh.service replace", "DisableUnitFiles ssh.service false"}));
    EXPECT_EQ(test_support::fake_calls("pkill"), Strings{"pkill sshd"});
    EXPECT_FALSE(SSH::dev().is_enabled());
}

TEST_F(ServiceDevTest, MdnsSwitchesItsOwnUnits) {
    EXPECT_TRUE(MDNS::dev().enable());
    // Joining between the two switches lets is_enabled() see the finished enable, and keeps its
    // four calls ahead of the four from disable().
    finish_pool_jobs();
    EXPECT_TRUE(MDNS::dev().is_enabled());
    EXPECT_TRUE(MDNS::dev().disable());
    finish_pool_jobs();
    EXPECT_FALSE(MDNS::dev().is_enabled());
    EXPECT_EQ(
        jobs(),
        (Strings{"EnableUnitFiles avahi-daemon.socket false true", "StartUnit avahi-daemon.socket replace",
                 "EnableUnitFiles avahi-daemon.service false true", "StartUnit avahi-daemon.service replace",
                 "StopUnit avahi-daemon.socket replace", "DisableUnitFiles avahi-daemon.socket false",
                 "StopUnit avahi-daemon.service replace", "DisableUnitFiles avahi-daemon.service false"}));
    EXPECT_TRUE(test_support::fake_calls("pkill").empty());
}

// SSH counts as on when either its socket or its service is active, while mDNS goes by the service
// alone: with an active socket and an inactive service, SSH is on and mDNS off. A unit that is
// still activating does not count.
TEST_F(ServiceDevTest, IsEnabledFromTheActiveStates) {
    struct Case {
        const char* socket;
        const char* service;
        bool ssh, mdns;
    } cases[] = {
        {"inactive", "active", true, true},
        {"active", "inactive", true, false},
        {"inactive", "activating", false, false},
        {nullptr, nullptr, false, false},
    };
    for (const auto& c : cases) {
        for (const char* prefix : {"ssh", "avahi-daemon"}) {
            std::string socket = std::string(prefix) + ".socket";
            std::string service = std::string(prefix) + ".service";
            // A null socket state marks the row where both units are unloaded, so the manager does
            // not know them at all.
            if (c.socket != nullptr) {
                manager.set_unit_state(socket, c.socket);
                manager.set_unit_state(service, c.service);
            } else {
                manager.unload_unit(socket);
                manager.unload_unit(service);
            }
        }
        EXPECT_EQ(SSH::dev().is_enabled(), c.ssh) << (c.socket ? c.socket : "not loaded");
        EXPECT_EQ(MDNS::dev().is_enabled(), c.mdns) << (c.socket ? c.socket : "not loaded");
    }
}

TEST_F(ServiceDevWithoutBus, SwitchesAreOffAndJobsEndQuietly) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/run/no-such-bus", 1);
    EXPECT_FALSE(SSH::dev().is_enabled());
    EXPECT_FALSE(MDNS::dev().is_enabled());
    // The answer does not tell whether systemd was reached: it is true here although no unit could
    // be stopped. The job also goes on to pkill after those failures.
    EXPECT_TRUE(SSH::dev().disable());
    finish_pool_jobs();
    EXPECT_EQ(test_support::fake_calls("pkill"), Strings{"pkill sshd"});
}

}  // namespace
