#include <gtest/gtest.h>
#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "simulator_run.h"
#include "simulator_test.h"
#include "strip_record.h"
#include "test_support/sandbox.h"

namespace {

class EndToEndLcdTest : public SimulatorTest {};

double mean_green(const StripRecord& strip) {
    return strip.leds.empty() ? 0 : mean_of(strip.leds, &Rgb::green, 0, strip.leds.size());
}

// The roads from the outside in, on one run of the LCD edition: a strip request over the local API lights
// the strip; a new input at the bridge reaches vidaxo's client as its notice and the strip as new colours
// (the 720p picture's inside is far greener than the 1080p one's); the host PC's agent is answered "HB".
TEST_F(EndToEndLcdTest, TheApiTheBridgeAndTheHostAgentReachTheirEnds) {
    setenv("VORMAND_SIM_IDLE", "0", 1);
    SimulatorRun run("lcd");
    ASSERT_TRUE(run.started());
    httplib::Client api("127.0.0.1", 65501);
    api.set_connection_timeout(1);
    ASSERT_TRUE(SimulatorRun::wait_for([&] { return api.Get("/api/ledstrip/get") != nullptr; },
                                       std::chrono::seconds(60)))
        << run.output();
    auto on =
        api.Post("/api/ledstrip/set", R"({"on":true,"hor":5,"ver":3,"brightness":92})", "application/json");
    ASSERT_TRUE(on);
    EXPECT_EQ(on->status, 200) << on->body;
    // Lit only from frames: vidaxo's log tells whether its pipeline came up.
    ASSERT_TRUE(SimulatorRun::wait_for([] { return read_strip().transfers > 20; }, std::chrono::seconds(30)))
        << run.output() << "\nvidaxo.log:\n"
        << test_support::read_file(run.out() / "vidaxo.log");
    const double green_at_1080p = mean_green(read_strip());

    const auto web_log = run.out() / "web-service.log";
    ASSERT_TRUE(SimulatorRun::wait_for_text(web_log, "connected to", std::chrono::seconds(30)))
        << run.output();
    const std::string bridge = std::string(VORMAND_SOURCE_DIR) + "/sim/bridge.sh " +
                               test_support::root().string() + " input 1280x720@60 >/dev/null";
    ASSERT_EQ(std::system(bridge.c_str()), 0);
    EXPECT_TRUE(SimulatorRun::wait_for_text(
        web_log, R"(notice {"fps":60,"height":720,"type":"res_change","width":1280})",
        std::chrono::seconds(30)))
        << test_support::read_file(web_log);
    EXPECT_TRUE(SimulatorRun::wait_for([&] { return mean_green(read_strip()) > green_at_1080p + 20; },
                                       std::chrono::seconds(20)))
        << green_at_1080p << " " << mean_green(read_strip());
    EXPECT_TRUE(run.wait_for_output("host agent: lumeno answers \"HB\"", std::chrono::seconds(20)))
        << run.output();

    ASSERT_TRUE(run.stop(SIGTERM));
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
    EXPECT_NE(run.output().find("vidaxo ended with status 0"), std::string::npos) << run.output();
}

}  // namespace
