#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "simulator_run.h"
#include "test_support/sandbox.h"

namespace {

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

// The OLED edition's Wi-Fi set-up as a person makes it, from a Wi-Fi without an address: a long press of the
// hardware key opens the access point, whose web page and join pages show QR codes a phone can read (the web
// page's address with the access point's password, and the network's own WIFI: code with the same password);
// a short press turns the page; once the Wi-Fi has an address the set-up ends and the status page comes back.
TEST(EndToEndWifiTest, TheSetUpFromNoAddressShowsReadableQrCodesAndEndsWithTheAddress) {
    setenv("VORMAND_SIM_WIFI_ADDRESS", "", 1);
    SimulatorRun run("oled");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_output("Init finish", seconds(60))) << run.output();
    std::this_thread::sleep_for(seconds(1));

    press_key(std::chrono::milliseconds(4500));
    ASSERT_TRUE(run.wait_for_output("Mode DRAW_PAGE1 --> DRAW_PAGE2", seconds(20))) << run.output();
    const std::string web = wait_for_qr(run, "http://");
    const auto password_at = web.find("?p=");
    ASSERT_NE(password_at, std::string::npos) << web;
    const std::string password = web.substr(password_at + 3);
    EXPECT_EQ(web, "http://192.168.4.1/#/wifi?p=" + password);
    EXPECT_GE(password.size(), 8u) << web;

    ASSERT_TRUE(short_press_until(run, "Mode DRAW_PAGE2 --> DRAW_PAGE1_2")) << run.output();
    const std::string join = wait_for_qr(run, "WIFI:");
    EXPECT_TRUE(join.starts_with("WIFI:T:WPA;S:Vormand-")) << join;
    EXPECT_TRUE(join.ends_with(";P:" + password + ";;")) << join;

    ASSERT_TRUE(short_press_until(run, "Mode DRAW_PAGE1_2 --> DRAW_PAGE2_2")) << run.output();
    ASSERT_EQ(std::system("ip addr add 10.0.0.7/24 dev wlan0"), 0);
    EXPECT_TRUE(run.wait_for_output("AP_MODE_PAGE --> BASIC_DISPLAY", seconds(20))) << run.output();

    ASSERT_TRUE(run.stop(SIGTERM));
    EXPECT_NE(run.output().find("lumeno ended with status 0"), std::string::npos) << run.output();
}

}  // namespace
