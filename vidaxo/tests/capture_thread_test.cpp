/*
 * Runs the capture thread on a descriptor that cannot be waited on and checks, once it has ended,
 * that the run flag is down, the failure is logged and the video pipeline is released.
 */
#include "vidaxo/capture_thread.h"

#include <gtest/gtest.h>

#include <memory>

#include "appliance.h"
#include "ax_sim/control.h"
#include "line_sink.h"
#include "vidaxo/process_objects.h"

namespace {

TEST(CaptureThread, AnEpollThatFailsStopsTheDaemonAndReleasesThePipeline) {
    appliance::prepare();
    auto sink = std::make_shared<LineSink>();
    vidaxo::main_logger = std::make_unique<DefaultLogger2>("main");
    vidaxo::main_logger->init("debug", "console", "");
    LineSink::attach(sink, *vidaxo::main_logger->get_logger());
    vidaxo::axera_util = std::make_unique<vidaxo::AxeraUtil>(1920, 1080, 60);
    auto data = std::make_shared<vidaxo::_ax_vin_data_t>();
    data->listen_fd.store(-1);
    data->client_fd.store(-1);

    // Waiting on -1 fails with EBADF, whose text is the "Bad file descriptor" expected below, so
    // the join returns without the test clearing the run flag.
    int no_epoll = -1;
    vidaxo::CaptureEvents events{};
    std::thread capture = vidaxo::start_capture_thread(no_epoll, events, data);
    capture.join();

    EXPECT_FALSE(vidaxo::running.load());
    EXPECT_TRUE(sink->has("error", "Epoll wait error: Bad file descriptor")) << sink->text();
    EXPECT_TRUE(sink->has("info", "Axera vin thread exiting..."));
    EXPECT_FALSE(ax_sim::producer_stats().running);
    // Looks at the last journalled call, so a release that stops part-way fails here.
    EXPECT_EQ(ax_sim::journal_names().back(), "AX_MIPI_RX_DeInit");
    vidaxo::axera_util.reset();
}

}  // namespace
