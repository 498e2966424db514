#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "simulator_run.h"
#include "simulator_test.h"
#include "test_support/sandbox.h"

namespace {

class EndToEndWifiTest : public SimulatorTest {};

using std::chrono::seconds;

// What the QR code on the OLED's last picture says, as a phone's camera reads it; empty without one.
std::string qr_text(const SimulatorRun& run) {
    const std::string command =
        "zbarimg -q --raw --nodbus " + (run.out() / "oled.png").string() + " 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Waits for a QR code on the OLED that reads as starting with prefix; answers what it reads last.
std::string wait_for_qr(const SimulatorRun& run, const std::string& prefix) {
    std::string text;
    SimulatorRun::wait_for([&] { return (text = qr_text(run)).starts_with(prefix); }, seconds(10));
    return text;
}

// The hardware key held for that long (its GPIO level: 0 pressed, 1 released).
void press_key(std::chrono::milliseconds held) {
    const auto level = test_support::root() / "sim/gpio/gpiochip3/2";
    test_support::write_file(level, "0");
    std::this_thread::sleep_for(held);
    test_support::write_file(level, "1");
}

// A short press, as a person makes one, until the page machine logs the turn. A short press shows for
// 200 to 300 ms after its release, and a frame of the simulated display on a loaded machine can take
// longer than that, so a press can go unseen, and it is made again.
bool short_press_until(const SimulatorRun& run, const std::string& turn) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        press_key(std::chrono::milliseconds(200));
        if (run.wait_for_output(turn, seconds(3))) return true;
    }
    return false;
}

// A phone joins the set-up's access point, or leaves it (sim/wifi-client.sh).
void wifi_client(const std::string& what) {
    const std::string command = std::string(VORMAND_SOURCE_DIR) + "/sim/wifi-client.sh " +
                                test_support::root().string() + " " + what + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << what;
}

// The OLED edition's Wi-Fi set-up as a person makes it, from a Wi-Fi without an address: a long press of the
// hardware key opens the access point, whose join page shows the network's own WIFI: code and stays until a
// phone joins; then the web page shows its address (the access point's, as the LCD's set-up names it) with
// the access point's password, both as QR codes a phone can read; a short press turns the page; once the
// Wi-Fi has an address the set-up ends and the status page comes back.
TEST_F(EndToEndWifiTest, TheSetUpFromNoAddressShowsReadableQrCodesAndEndsWithTheAddress) {
    setenv("VORMAND_SIM_WIFI_ADDRESS", "", 1);
    SimulatorRun run("oled");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_output("Init finish", seconds(60))) << run.output();
    std::this_thread::sleep_for(seconds(1));

    press_key(std::chrono::milliseconds(4500));
    // The access point's start runs two scripts, which a busy machine can hold back by many seconds.
    ASSERT_TRUE(run.wait_for_output("Mode START_AP --> DRAW_PAGE1", seconds(60))) << run.output();
    const std::string join = wait_for_qr(run, "WIFI:");
    EXPECT_TRUE(join.starts_with("WIFI:T:WPA;S:Vormand-")) << join;
    const auto password_at = join.find(";P:");
    ASSERT_NE(password_at, std::string::npos) << join;
    const std::string password = join.substr(password_at + 3, join.size() - password_at - 5);
    EXPECT_EQ(password.size(), 8u) << join;
    // No phone has joined: the join page stays while the client scanner asks the Wi-Fi script again and
    // again.
    const auto scripts_log = test_support::root() / "var/log/sim-scripts.log";
    const auto asked = [&] {
        const std::string log = test_support::read_file(scripts_log);
        size_t count = 0;
        for (auto at = log.find("ap_has_device"); at != std::string::npos;
             at = log.find("ap_has_device", at + 1))
            ++count;
        return count;
    };
    const size_t asked_before = asked();
    EXPECT_TRUE(SimulatorRun::wait_for([&] { return asked() >= asked_before + 5; }, seconds(20)));
    EXPECT_EQ(run.output().find("Mode DRAW_PAGE1 --> DRAW_PAGE2"), std::string::npos) << run.output();

    wifi_client("join");
    ASSERT_TRUE(run.wait_for_output("Mode DRAW_PAGE1 --> DRAW_PAGE2", seconds(20))) << run.output();
    EXPECT_EQ(wait_for_qr(run, "http://"), "http://192.168.12.1/#/wifi?p=" + password);

    ASSERT_TRUE(short_press_until(run, "Mode DRAW_PAGE2 --> DRAW_PAGE1_2")) << run.output();
    EXPECT_EQ(wait_for_qr(run, "WIFI:"), join);

    ASSERT_TRUE(short_press_until(run, "Mode DRAW_PAGE1_2 --> DRAW_PAGE2_2")) << run.output();
    ASSERT_EQ(std::system("ip addr add 10.0.0.7/24 dev wlan0"), 0);
    EXPECT_TRUE(run.wait_for_output("AP_MODE_PAGE --> BASIC_DISPLAY", seconds(20))) << run.output();

    ASSERT_TRUE(run.stop(SIGTERM));
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
}

}  // namespace
