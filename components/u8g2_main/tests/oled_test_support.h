/*
 * Turns recorded I2C traffic back into pictures, and provides a hand-moved clock and a scripted
 * Wi-Fi backend. last_frame_on_wire replays the journalled writes into a 1024 byte copy of the
 * display memory, and picture_of turns such memory into 64 strings of 128 characters. golden reads
 * the stored text form of the same kind of picture, so the two compare with ==, and write_png
 * saves one for viewing. The backend logs calls under a mutex, and taken_calls hands them over and
 * empties the log.
 */
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "png_writer.h"
#include "test_support/sandbox.h"
#include "u8g2_main/ioled_wifi_backend.h"
#include "u8g2_main/ui_u8g2_app_wifi.h"

namespace oled_test {

// A monotonic clock that moves only when the test moves it.
struct FakeClock {
    // Starts 1000 s after the epoch, so a default constructed time point already lies far in the
    // past.
    std::chrono::steady_clock::time_point now{std::chrono::seconds(1000)};
    void advance(std::chrono::milliseconds by) { now += by; }
};

// The 128 x 64 picture a frame buffer shows, as rows of '#' (lit) and '.'.
using Picture = std::vector<std::string>;

// The buffer must hold 1024 bytes: eight pages of 128 columns, with the lowest bit of a byte
// uppermost. The pixel x = 5, y = 10 is bit 2 of byte 1 * 128 + 5 = 133.
inline Picture picture_of(const uint8_t* buffer) {
    Picture rows(64, std::string(128, '.'));
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 128; ++x) {
            if ((buffer[(y / 8) * 128 + x] >> (y % 8)) & 1) rows[size_t(y)][size_t(x)] = '#';
        }
    }
    return rows;
}

// The last frame sent on the wire: the data transfers after each page's address command, as the journal
// of a RecordingI2CDeviceIo holds them.
inline Picture last_frame_on_wire(const std::vector<std::string>& journal) {
    // Stays dark where nothing was sent. When the journal holds several frames, the later bytes
    // overwrite the earlier ones.
    std::array<uint8_t, 1024> memory{};
    int page = -1;
    int column = 0;
    for (const auto& line : journal) {
        const auto colon = line.find(": ");
        if (line.rfind("write", 0) != 0 || colon == std::string::npos) continue;
        std::istringstream bytes(line.substr(colon + 2));
        std::vector<int> values;
        for (std::string hex; bytes >> hex;) values.push_back(std::stoi(hex, nullptr, 16));
        // A page address has exactly four bytes: "00 10 00 b3" selects page 3 and column 0. The
        // shorter command writes match neither branch and are passed over.
        if (values.size() == 4 && values[0] == 0x00 && (values[3] & 0xf0) == 0xb0) {
            page = values[3] & 0x07;
            column = ((values[1] & 0x0f) << 4) | (values[2] & 0x0f);
        } else if (!values.empty() && values[0] == 0x40 && page >= 0) {
            // Skips the leading 0x40. The column runs on from one transfer to the next, and the
            // limit of 128 keeps surplus bytes out of the next page.
            for (size_t i = 1; i < values.size() && column < 128; ++i)
                memory[size_t(page * 128 + column++)] = static_cast<uint8_t>(values[i]);
        }
    }
    return picture_of(memory.data());
}

inline std::filesystem::path golden_path(const std::string& name) {
    return std::filesystem::path(VORMAND_SOURCE_DIR) / "components/u8g2_main/tests/golden" / (name + ".txt");
}

// The picture as a 4x PNG in the build tree, for a person to look at.
inline void write_png(const std::string& name, const Picture& picture) {
    constexpr int scale = 4;
    constexpr int width = 128 * scale + 2;
    constexpr int height = 64 * scale + 2;
    // The extra two pixels each way leave a grey frame one pixel wide, so the edge of a dark
    // picture can be seen.
    std::vector<uint8_t> grey(size_t{width} * height, 0x60);
    for (int y = 0; y < 64 * scale; ++y) {
        for (int x = 0; x < 128 * scale; ++x)
            grey[size_t(y + 1) * width + size_t(x + 1)] =
                picture[size_t(y / scale)][size_t(x / scale)] == '#' ? 0xff : 0;
    }
    std::filesystem::create_directories(std::filesystem::path(VORMAND_BINARY_DIR) / "oled_pages");
    write_grey_png(std::filesystem::path(VORMAND_BINARY_DIR) / "oled_pages" / (name + ".png"), width, height,
                   grey);
}

// The committed picture of a page; VORMAND_UPDATE_GOLDEN=1 rewrites it from what was drawn.
inline Picture golden(const std::string& name, const Picture& drawn) {
    const auto path = golden_path(name);
    // Only the presence of the variable counts, so any value switches the rewriting on.
    if (std::getenv("VORMAND_UPDATE_GOLDEN") != nullptr) {
        // The stream closes at the end of this block, so the rows are on file before they are read
        // back below.
        std::ofstream out(path);
        for (const auto& row : drawn) out << row << '\n';
    }
    // Stays empty when the file cannot be opened, which equals no drawn picture.
    Picture rows;
    std::ifstream in(path);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
}

// Records the Wi-Fi calls and answers as scripted. start_ap may run on another thread.
class FakeWifiBackend : public IOledWifiBackend {
  public:
    // Numbers the answers, so two access points can be told apart: the first name ends in 1, the
    // next in 2.
    std::pair<std::string, std::string> make_ap_credentials() override {
        std::lock_guard guard(lock);
        ++credentials_made;
        return {"Vormand-a" + std::to_string(credentials_made), std::to_string(11223340 + credentials_made)};
    }
    // Logs the call even when it is scripted to fail. It appends directly because record() would
    // take the same non-recursive mutex again.
    std::expected<void, std::string> start_ap(const std::string& ssid, const std::string& password) override {
        std::lock_guard guard(lock);
        calls.push_back("start_ap " + ssid + " " + password);
        if (start_fails) return std::unexpected("Retry failed");
        return {};
    }
    std::expected<void, std::string> ap_stop() override {
        record("ap_stop");
        return {};
    }
    std::string ap_ip() override {
        record("ap_ip");
        return ap_address;
    }
    void connect(const std::string& ssid, const std::string& password) override {
        record("connect " + ssid + " " + password);
        // Runs after record() has released the mutex, so the hook may call record() or
        // taken_calls() itself.
        if (during_connect) during_connect();
    }
    bool ip_exists() override { return station_address; }
    std::string interface() override { return interface_name; }
    void start_listening() override {
        // Repeated starts leave one line until stop_listening, which logs each of its calls.
        if (!listening) record("start_listening");
        listening = true;
    }
    void stop_listening() override {
        record("stop_listening");
        listening = false;
    }
    bool has_client() override { return client; }

    void record(const std::string& call) {
        std::lock_guard guard(lock);
        calls.push_back(call);
    }
    std::vector<std::string> taken_calls() {
        std::lock_guard guard(lock);
        return std::exchange(calls, {});
    }

    // Guards calls and credentials_made. The address, interface, listening and client fields are
    // used without it.
    std::mutex lock;
    std::vector<std::string> calls;
    int credentials_made = 0;
    bool start_fails = false;
    std::string ap_address = "192.168.4.1";
    bool station_address = false;
    std::string interface_name = "wlan0";
    bool listening = false;
    bool client = false;
    std::function<void()> during_connect;
};

}  // namespace oled_test
