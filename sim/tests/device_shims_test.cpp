#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulator_test.h"
#include "test_support/sandbox.h"

namespace {

// Each case probes a fresh simulated root.
class DeviceShimsTest : public SimulatorTest {
  protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        const std::string make_root =
            std::string(VORMAND_SOURCE_DIR) + "/sim/make-root.sh " + test_support::root().string();
        ASSERT_EQ(std::system(make_root.c_str()), 0);
    }
};

// Runs the probe with the shim preloaded; answers its output, empty on failure.
std::string probe(const std::string& what) {
    const std::string command = "LD_PRELOAD=" VORMAND_SIM_SHIM
                                " ASAN_OPTIONS=verify_asan_link_order=0 " VORMAND_SHIM_PROBE " " +
                                what;
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) return {};
    std::string text;
    char bytes[256];
    while (std::fgets(bytes, sizeof bytes, output) != nullptr) text += bytes;
    return pclose(output) == 0 ? text : std::string{};
}

// The panel stands upright (the UI turns its 320 x 172 picture onto it), in RGB565, and its mapped memory
// is the device file, from which the screenshot tool draws the picture as the user sees it.
TEST_F(DeviceShimsTest, TheFramebufferHasThePanelsGeometryAndItsMemoryIsTheFile) {
    EXPECT_EQ(probe("fb"), "172x320 16bpp line 344 size 110080\n");
    const std::string panel = test_support::read_file(test_support::in_root("/dev/fb0"));
    ASSERT_EQ(panel.size(), 110080U);
    EXPECT_EQ(static_cast<uint8_t>(panel[0]), 0x00);
    EXPECT_EQ(static_cast<uint8_t>(panel[1]), 0xF8);

    const auto picture = test_support::root() / "screen.png";
    const std::string screenshot = std::string(VORMAND_SCREENSHOT) + " " +
                                   test_support::in_root("/dev/fb0").string() + " " + picture.string();
    ASSERT_EQ(std::system(screenshot.c_str()), 0);
    const std::string png = test_support::read_file(picture);
    ASSERT_GT(png.size(), 24U);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: 320 x 172.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x01\x40\0\0\0\xac", 8));
}

TEST_F(DeviceShimsTest, AGpioLineReadsItsLevelFromItsFile) {
    EXPECT_EQ(probe("gpio"), "level 1\n");
    test_support::write_file(test_support::in_root("/sim/gpio/gpiochip3/2"), "0\n");
    EXPECT_EQ(probe("gpio"), "level 0\n");
}

// The bridge's power switches are set with 1 or 0 and read back as the driver answers: "on" or "off";
// other words are kept as written.
TEST_F(DeviceShimsTest, APowerSwitchWrittenOneOrZeroReadsOnOrOff) {
    const struct {
        const char* written;
        const char* read;
    } cases[] = {{"0", "off\n"}, {"1", "on\n"}, {"maybe", "maybe\n"}};
    for (const auto& one : cases)
        EXPECT_EQ(probe(std::string("power ") + one.written), one.read) << one.written;
}

// A change of the bridge's status raises an event however many went before unread: the driver's event
// stands for every change until it is read, and no backlog keeps a later one from being raised.
TEST_F(DeviceShimsTest, TheBridgeStatusRaisesAnEventAfterAThousandChangesLeftUnread) {
    EXPECT_EQ(probe("bridge 1000"), "notified new res\n");
}

}  // namespace
