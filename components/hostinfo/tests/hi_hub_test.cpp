/*
 * Runs the hub against an in-memory channel and handler that count calls and record what they are
 * given. The tests share ownership of these objects with the hub, so they can supply data and
 * inspect the results after registration. Because the hub is a process-wide singleton that keeps
 * its registrations, each case runs inside in_new_process.
 */
#include "hostinfo/hi_hub.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "frame_bytes.h"
#include "test_support/new_process.h"

namespace {

using frame_bytes::bytes;

class QueueChannel : public IHICommChannel {
  public:
    explicit QueueChannel(std::string channel_name) : name_(std::move(channel_name)) {}

    std::string_view name() const override { return name_; }
    // Fails on purpose, so each accepted registration here also shows that the hub keeps a channel
    // that did not start.
    Result<void, std::string> init() override {
        ++inits;
        return std::unexpected(std::string("not started"));
    }
    void stop() override {}
    // Like the UDP channel: only the newest datagram is kept.
    Result<HICommData, HIReceiveError> take_received() override {
        // Counted before the pending check, so takes records calls, not successful handovers.
        ++takes;
        if (!pending) return std::unexpected(HIReceiveError::nothing_new);
        HICommData data{*pending, {}};
        pending.reset();
        return data;
    }

    std::optional<std::vector<uint8_t>> pending;
    int inits = 0;
    int takes = 0;

  private:
    std::string name_;
};

// Records each datagram and then refuses it; the hub ignores the result, so other handlers still
// see the same data.
class RecordingHandler : public IHIProtocolHandler {
  public:
    explicit RecordingHandler(std::string handler_name) : name_(std::move(handler_name)) {}

    std::string_view name() const override { return name_; }
    bool parse(const HICommData& data) override {
        seen.push_back(data.data);
        return false;
    }

    std::vector<std::vector<uint8_t>> seen;

  private:
    std::string name_;
};

TEST(HIHub, RegistrationRefusesEmptyAndTakenNames) {
    test_support::in_new_process([] {
        auto& hub = HIHub::instance();
        EXPECT_EQ(&hub, &HIHub::instance());

        EXPECT_EQ(hub.add_channel(nullptr).error(), "nullptr");
        EXPECT_EQ(hub.add_handler(nullptr).error(), "nullptr");

        auto channel = std::make_shared<QueueChannel>("UDP-CC");
        // A different object with the same name: the hub compares names, not pointers.
        auto twin = std::make_shared<QueueChannel>("UDP-CC");
        EXPECT_TRUE(hub.add_channel(channel));
        EXPECT_EQ(channel->inits, 1) << "a channel that fails to start is kept all the same";
        EXPECT_EQ(hub.add_channel(twin).error(), "exists");
        // The duplicate check comes before init, so a refused channel is not started.
        EXPECT_EQ(twin->inits, 0);

        auto first = std::make_shared<RecordingHandler>("UDP-PH");
        auto second = std::make_shared<RecordingHandler>("UDP-PH");
        EXPECT_TRUE(hub.add_handler(first));
        EXPECT_EQ(hub.add_handler(second).error(), "exists");

        channel->pending = bytes("one");
        hub.poll();
        EXPECT_EQ(first->seen, std::vector<std::vector<uint8_t>>{bytes("one")});
        EXPECT_TRUE(second->seen.empty());
    });
}

TEST(HIHub, PollHandsEveryChannelsNewestDataToEveryHandlerOnce) {
    test_support::in_new_process([] {
        auto& hub = HIHub::instance();
        auto udp = std::make_shared<QueueChannel>("UDP-CC");
        auto other = std::make_shared<QueueChannel>("other");
        ASSERT_TRUE(hub.add_channel(udp));
        ASSERT_TRUE(hub.add_channel(other));

        udp->pending = bytes("waits for a handler");
        hub.poll();
        // With no handler registered, poll returns before it asks a channel, and the data stays
        // pending.
        EXPECT_EQ(udp->takes, 0);

        auto typed = std::make_shared<RecordingHandler>("UDP-PH");
        auto serial = std::make_shared<RecordingHandler>("SERIAL");
        ASSERT_TRUE(hub.add_handler(typed));
        ASSERT_TRUE(hub.add_handler(serial));
        // Replaces the text still waiting from above, so the handlers must not see the older one.
        udp->pending = bytes("newest");
        other->pending = bytes("other");
        hub.poll();
        // Finds both channels drained: takes rises to 2, but each handler still has just two
        // datagrams.
        hub.poll();

        // The hub walks unordered maps, so the channels' order is unspecified and the test
        // searches instead of comparing positions.
        for (const auto& handler : {typed, serial}) {
            ASSERT_EQ(handler->seen.size(), 2u);
            EXPECT_NE(std::find(handler->seen.begin(), handler->seen.end(), bytes("newest")),
                      handler->seen.end());
            EXPECT_NE(std::find(handler->seen.begin(), handler->seen.end(), bytes("other")),
                      handler->seen.end());
        }
        EXPECT_EQ(udp->takes, 2);
    });
}

}  // namespace
