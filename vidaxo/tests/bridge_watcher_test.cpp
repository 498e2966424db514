/*
 * Runs the daemon's threads against a simulated bridge and SDK and checks how a change of input
 * rebuilds the pipeline. A test connects a client, sets an input on the bridge, and then reads the
 * notice from the socket, the calls from the SDK journal and the lines from the log. The daemon
 * works in its own threads, so tests wait for a log line, a notice or a journal entry before they
 * compare. The journal is cleared after connecting, when the first build is already up, so that
 * only the rebuild is seen.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ax_errors.h"
#include "ax_sim/control.h"
#include "daemon_threads.h"
#include "test_support/eventually.h"
#include "test_support/sandbox.h"
#include "vidaxo/process_objects.h"
#include "vidaxo/stop_signals.h"

namespace {

using namespace std::chrono_literals;

// Several tests cut this list at 18, the length of the release part. Adding or removing a release
// call means changing those offsets too.
const std::vector<std::string> rebuild_calls = {
    // The running VIN and IVPS part goes...
    "AX_SYS_UnLink", "AX_IVPS_StopGrp", "AX_IVPS_DisableChn", "AX_IVPS_DisableChn", "AX_IVPS_DestoryGrp",
    "AX_IVPS_Deinit", "AX_ISP_StreamOff", "AX_VIN_DisableDev", "AX_ISP_Stop", "AX_VIN_StopPipe",
    "AX_VIN_DisableChn", "AX_ISP_Close", "AX_ISP_Destroy", "AX_ISP_UnRegisterSensor", "AX_VIN_DestroyPipe",
    "AX_VIN_DestroyDev", "AX_MIPI_RX_Stop", "AX_MIPI_RX_DeInit",
    // ...and comes back for the new format; the pools stay.
    "AX_MIPI_RX_Init", "AX_MIPI_RX_SetLaneCombo", "AX_MIPI_RX_SetAttr", "AX_MIPI_RX_Reset",
    "AX_MIPI_RX_Start", "AX_VIN_CreateDev", "AX_VIN_SetDevAttr", "AX_VIN_SetDevBindPipe",
    "AX_VIN_SetDevBindMipi", "AX_VIN_CreatePipe", "AX_VIN_SetPipeAttr", "AX_ISP_RegisterSensor",
    "AX_ISP_SetSnsAttr", "AX_ISP_Create", "AX_ISP_Open", "AX_VIN_SetChnAttr", "AX_VIN_SetChnFrameMode",
    "AX_VIN_EnableChn", "AX_VIN_StartPipe", "AX_ISP_Start", "AX_VIN_EnableDev", "AX_ISP_StreamOn",
    "AX_IVPS_Init", "AX_IVPS_CreateGrp", "AX_IVPS_SetPipelineAttr", "AX_IVPS_SetGrpPoolAttr",
    "AX_IVPS_SetChnPoolAttr", "AX_IVPS_EnableChn", "AX_IVPS_StartGrp", "AX_SYS_Link"};

// Writes the text by hand, without the JSON library, with the keys in alphabetical order. The
// arguments follow that order, so width comes last, unlike in set_input.
std::string notice(int fps, int height, int width) {
    return "{\"fps\":" + std::to_string(fps) + ",\"height\":" + std::to_string(height) +
           ",\"type\":\"res_change\",\"width\":" + std::to_string(width) + "}";
}

bool rebuilt() {
    // AX_SYS_UnLink is the first call of a rebuild, so finding it means that one has at least
    // begun.
    auto names = ax_sim::journal_names();
    return std::find(names.begin(), names.end(), "AX_SYS_UnLink") != names.end();
}

class BridgeWatcher : public testing::Test {
  protected:
    void SetUp() override {
        // A client can be accepted only from this line on; connecting earlier would race with the
        // start of the threads.
        ASSERT_TRUE(
            daemon.log().wait_for("debug", "Waiting for client connection...", test_support::patience));
    }

    DaemonThreads daemon;
};

TEST_F(BridgeWatcher, ANewResolutionRebuildsThePipelineAndNotifiesTheClient) {
    int client = daemon.connect_client();
    ax_sim::clear_journal();
    daemon.bridge().set_input(1280, 720, 60);
    const std::string expected = notice(60, 720, 1280);
    EXPECT_EQ(receive(client, test_support::patience), expected);
    // The notice is sent after the pipeline is up again, so once it has been received the journal
    // is complete and can be compared without another wait.
    EXPECT_EQ(ax_sim::journal_names(), rebuild_calls);
    EXPECT_TRUE(daemon.log().has("info", "LT6911 resolution changed to 1280x720, fps:60"));
    EXPECT_TRUE(daemon.log().has("info", "LT6911 resolution reset and client notified"));
    EXPECT_EQ(vidaxo::axera_util->format(), (vidaxo::BridgeFormat{1280, 720, 60}));

    daemon.bridge().set_input(3840, 2160, 30);
    EXPECT_EQ(receive(client, test_support::patience), notice(30, 2160, 3840));
    close(client);
}

TEST_F(BridgeWatcher, WithoutAClientNothingIsFollowed) {
    ax_sim::clear_journal();
    daemon.bridge().set_input(1280, 720, 60);
    // Nothing will happen that could be waited for, so the test gives the watcher a fixed time in
    // which it would have reacted.
    std::this_thread::sleep_for(1200ms);
    EXPECT_FALSE(rebuilt());
    EXPECT_FALSE(daemon.log().has("info", "LT6911 detected new resolution"));
    EXPECT_EQ(vidaxo::axera_util->format(), (vidaxo::BridgeFormat{1920, 1080, 60}));
}

TEST_F(BridgeWatcher, TheRunningFormatIsNotRebuilt) {
    int client = daemon.connect_client();
    ax_sim::clear_journal();
    daemon.bridge().set_input(1920, 1080, 60);
    ASSERT_TRUE(daemon.log().wait_for("info", "Resolution already set to 1920x1080@60, skipping",
                                      test_support::patience));
    // An empty text means that nothing came in time on a connection still open; a closed one gives
    // nullopt.
    EXPECT_EQ(receive(client, 300ms), "");
    EXPECT_FALSE(rebuilt());
    close(client);
}

// The rate must be above zero, and the bridge must report itself stable after the handshake.
// Otherwise the change is dropped before the running pipeline is touched, and the client hears
// nothing.
TEST_F(BridgeWatcher, AnUnusableOrUnsettledResolutionIsAbandoned) {
    struct Case {
        const char* what;
        int32_t fps;
        bool answered;
        const char* logged;
    } cases[] = {
        {"fps 0", 0, true, "Failed to read LT6911 resolution: 1280x720@0"},
        {"negative fps", -5, true, "Failed to read LT6911 resolution: 1280x720@-5"},
        {"no stable after the handshake", 60, false,
         "LT6911 status is not stable after resolution change: ok"},
    };
    int client = daemon.connect_client();
    ax_sim::clear_journal();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        daemon.bridge().answer_handshake(c.answered);
        daemon.bridge().set_input(1280, 720, c.fps);
        EXPECT_TRUE(daemon.log().wait_for("error", c.logged, test_support::patience)) << daemon.log().text();
    }
    EXPECT_EQ(receive(client, 300ms), "");
    EXPECT_FALSE(rebuilt());
    close(client);
}

TEST_F(BridgeWatcher, AnErroneousResolutionPowerCyclesTheBridge) {
    int client = daemon.connect_client();
    size_t cycles = 0;
    for (const char* status : {"error res", "unknown res"}) {
        SCOPED_TRACE(status);
        // The writes pile up over the loop, so the round's own pair is found by the count taken
        // before the status is set: off at this index, on at the next.
        const size_t before = daemon.bridge().power_writes().size();
        daemon.bridge().set_status(status);
        ASSERT_TRUE(daemon.log().wait_for(
            "error", std::string("Failed to read Lt6911 status: ") + status + ", resetting LT6911",
            test_support::patience));
        test_support::eventually([&] { return daemon.bridge().power_writes().size() >= before + 2; });
        auto writes = daemon.bridge().power_writes();
        ASSERT_EQ(writes.size(), before + 2);
        EXPECT_EQ(writes[before].value, "0\n");
        EXPECT_EQ(writes[before + 1].value, "1\n");
        // Both stamps are the watcher's own, taken as it logs each write, so a late observer cannot
        // shorten the time the bridge was off.
        ++cycles;
        ASSERT_TRUE(test_support::eventually(
            [&] { return daemon.log().times_of("info", "Lt6911 power enabled").size() == cycles; }));
        auto off = daemon.log().times_of("info", "Lt6911 power disabled");
        auto on = daemon.log().times_of("info", "Lt6911 power enabled");
        ASSERT_EQ(off.size(), cycles);
        // The bridge must stay without power for at least half a second before it is switched on
        // again.
        EXPECT_GE(on.back() - off.back(), 500ms);
    }
    close(client);
}

// The format of a failed build must not be kept as the running one, or the same input would be
// skipped as already set and the pipeline would stay down.
TEST_F(BridgeWatcher, AFailedRebuildIsTriedAgainForTheSameResolution) {
    int client = daemon.connect_client();
    ax_sim::inject_fault("AX_SYS_Link", AX_DEF_ERR(AX_ID_SYS, AX_ERR_NOMEM));
    daemon.bridge().set_input(1280, 720, 60);
    ASSERT_TRUE(daemon.log().wait_for("error", "axera init failed", test_support::patience))
        << daemon.log().text();
    EXPECT_EQ(receive(client, 300ms), "");

    daemon.bridge().set_input(1280, 720, 60);
    EXPECT_EQ(receive(client, test_support::patience), notice(60, 720, 1280));
    EXPECT_FALSE(daemon.log().has("info", "Resolution already set to 1280x720@60"));
    EXPECT_TRUE(ax_sim::producer_stats().running);
    close(client);
}

// Whether the journal comes to hold a call of that name that answered the code.
bool failed_call_seen(const std::string& name, int32_t code) {
    return test_support::eventually([&] {
        const auto calls = ax_sim::journal();
        return std::any_of(calls.begin(), calls.end(), [&](const ax_sim::Call& call) {
            // The code is compared as well, so a call of that name that succeeded does not count.
            return call.name == name && call.result == code;
        });
    });
}

TEST_F(BridgeWatcher, AfterABringUpThatFailedAnywhereTheNextNoticeRebuilds) {
    const int32_t code = AX_DEF_ERR(AX_ID_SYS, AX_ERR_NOMEM);
    // Every call of the bring-up that can fail, from the MIPI receiver to the link.
    std::vector<std::string> bring_up(rebuild_calls.begin() + 18, rebuild_calls.end());
    std::erase(bring_up, "AX_MIPI_RX_SetLaneCombo");
    int client = daemon.connect_client();
    for (size_t i = 0; i < bring_up.size(); ++i) {
        SCOPED_TRACE(bring_up[i]);
        // Alternates the size so that a round asks for a format other than the one running. The
        // daemon starts at 1920 x 1080, round 0 asks for 1280 x 720, round 1 for 1920 x 1080
        // again.
        const int width = i % 2 == 0 ? 1280 : 1920;
        const int height = i % 2 == 0 ? 720 : 1080;
        ax_sim::clear_journal();
        ax_sim::inject_fault(bring_up[i], code);
        daemon.bridge().set_input(width, height, 60);
        ASSERT_TRUE(failed_call_seen(bring_up[i], code)) << daemon.log().text();
        // Set again only after the failure is in the journal, so this asks for the retry. The
        // fault fires once, so the second build gets through.
        daemon.bridge().set_input(width, height, 60);
        // One notice: the failed bring-up sent none.
        EXPECT_EQ(receive(client, test_support::patience), notice(60, height, width));
        EXPECT_TRUE(ax_sim::producer_stats().running);
    }
    EXPECT_FALSE(daemon.log().has("error", "axera deinit failed")) << daemon.log().text();
    close(client);
}

TEST_F(BridgeWatcher, AStopAfterAFailedBringUpStopsTheMipiReceiver) {
    int client = daemon.connect_client();
    ax_sim::inject_fault("AX_VIN_CreateDev", AX_DEF_ERR(AX_ID_VIN, AX_ERR_NOMEM));
    daemon.bridge().set_input(1280, 720, 60);
    ASSERT_TRUE(daemon.log().wait_for("error", "axera init failed", test_support::patience))
        << daemon.log().text();
    ax_sim::clear_journal();
    daemon.stop();
    // The failed call was the first after the receiver's start, so the receiver is all that is up.
    // System and pools are not released by the stop.
    EXPECT_EQ(ax_sim::journal_names(), (std::vector<std::string>{"AX_MIPI_RX_Stop", "AX_MIPI_RX_DeInit"}));
    EXPECT_FALSE(daemon.log().has("error", "VIN deinit failed")) << daemon.log().text();
    close(client);
}

TEST_F(BridgeWatcher, ClientsOnlyHearOfChangesWhileConnectedAndTheLatestOneWins) {
    int first = daemon.connect_client();
    int second = daemon.connect_client();
    // A second client replaces the first, whose connection is closed and so gives nullopt here.
    EXPECT_EQ(receive(first, 2s), std::nullopt);
    daemon.bridge().set_input(1280, 720, 60);
    EXPECT_EQ(receive(second, test_support::patience), notice(60, 720, 1280));
    close(first);
    close(second);
}

TEST_F(BridgeWatcher, AStopEndsBothThreadsAndReleasesThePipeline) {
    int client = daemon.connect_client();
    ax_sim::clear_journal();
    daemon.stop();
    EXPECT_EQ(receive(client, 1s), std::nullopt);
    const std::vector<std::string> released(rebuild_calls.begin(), rebuild_calls.begin() + 18);
    EXPECT_EQ(ax_sim::journal_names(), released);
    EXPECT_TRUE(daemon.log().has("info", "Axera vin thread exiting..."));
    EXPECT_TRUE(daemon.log().has("info", "lt6911 thread exiting..."));
    EXPECT_EQ(daemon.data()->client_fd.load(), -1);
    close(client);
}

TEST_F(BridgeWatcher, AStopDuringARebuildReleasesThePipelineAfterIt) {
    // Accepted only once the first build is up, so the module is not swapped under its load.
    int client = daemon.connect_client();
    // A sensor module that takes its time to load holds the rebuild inside VIN's bring-up.
    const auto module = test_support::in_root("/opt/lib/libsns_dummy.so");
    // The file is removed and made anew, not written over: the running pipeline still has the old
    // module loaded, and copy_file refuses an existing target.
    std::filesystem::remove(module);
    std::filesystem::copy_file(SLOW_SENSOR, module);
    ax_sim::clear_journal();
    daemon.bridge().set_input(1280, 720, 60);
    // 29 is the 18 release calls plus the 11 of the bring-up through AX_VIN_SetPipeAttr, after
    // which the module is loaded.
    test_support::eventually([] { return ax_sim::journal_names().size() >= 29; });
    // If the load had already ended, later calls would stand here and the stop would not fall
    // inside the rebuild.
    ASSERT_EQ(ax_sim::journal_names().back(), "AX_VIN_SetPipeAttr");
    vidaxo::install_stop_signal_handlers();
    raise(SIGTERM);
    daemon.stop();

    // The stop does not cut the rebuild short: the bring-up runs to the link, and one complete
    // release follows.
    std::vector<std::string> expected = rebuild_calls;
    expected.insert(expected.end(), rebuild_calls.begin(), rebuild_calls.begin() + 18);
    EXPECT_EQ(ax_sim::journal_names(), expected);
    EXPECT_FALSE(ax_sim::producer_stats().running);
    close(client);
}

}  // namespace
