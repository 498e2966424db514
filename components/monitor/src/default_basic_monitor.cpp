/*
 * Fills the status record with USB, HDMI, address, stream, CPU and traffic values and passes it to
 * the observers. update() waits for a known server type, lets one call in ten through, fetches the
 * web service's reply and then runs the refresh sequence of IBasicMonitor. The stream values are
 * all taken from that one stored reply, while the load and the rates come from two CounterSamples.
 * A source that gives nothing yields a placeholder such as "--" or 0 rather than an error.
 */
#include "monitor/default_basic_monitor.h"

#include <fmt/format.h>
#include <net/if.h>
#include <sys/socket.h>

#include <string_view>
#include <unordered_map>

#include "counter_samples.h"
#include "proc_counters.h"
#include "status_text.h"
#include "tools/fixed_path.h"
#include "tools/location_prefix.h"
#include "web_api_reply.h"

namespace {

// The appliance's own access-point address, which is no station address. Matched whole: a station may well
// have 192.168.12.10 on the user's network.
constexpr std::string_view access_point_address = "192.168.12.1";

// What an interface's addresses tell about one class of interfaces.
struct InterfaceClass {
    bool seen = false;
    std::optional<std::string> address;  // the first IPv4 address of an interface that is up
};

bool is_ethernet(std::string_view name) {
    return name.starts_with("eth") || name.starts_with("en");
}

bool is_wifi(std::string_view name) {
    return name.starts_with("wl");
}

}  // namespace

DefaultBasicMonitor::DefaultBasicMonitor() : DefaultBasicMonitor(InitReso{}) {}

// The defaults must be filled in before the samplers are built, because both are given
// reso_.clock. Tests or callers can pass their own clock and interface list through reso.
DefaultBasicMonitor::DefaultBasicMonitor(InitReso reso) : reso_(std::move(reso)) {
    if (!reso_.clock) reso_.clock = tools::steady_clock();
    if (!reso_.interfaces) reso_.interfaces = list_interface_addresses;
    cpu_ = std::make_unique<CounterSamples>([] { return read_cpu_counters(tools::fixed_path("/proc/stat")); },
                                            reso_.clock);
    traffic_ = std::make_unique<CounterSamples>(
        [] { return read_traffic_counters(tools::fixed_path("/proc/net/dev")); }, reso_.clock);
}

// Defined here because destroying the samplers needs the complete CounterSamples type.
DefaultBasicMonitor::~DefaultBasicMonitor() = default;

std::error_code DefaultBasicMonitor::update() {
    if (!check_server_type()) return {};
    // Starting from 0, nine calls return here and the tenth goes on, with the counter back at 0.
    // Calls made before the server type is known are not counted.
    if (++cycle_counter_ <= 9) return {};
    cycle_counter_ = 0;
    // Must come before the refresh sequence, whose stream methods read the reply stored here.
    request_status();
    return IBasicMonitor::update();
}

void DefaultBasicMonitor::init(const std::string& level, const std::string& type, const std::string& file) {
    logger_.init(level, type, file);
}

std::shared_ptr<spdlog::logger> DefaultBasicMonitor::get_logger() {
    return logger_.get_logger();
}

// A recognised type is remembered and the file is not read again. Until then each call reads it
// anew, and update() neither refreshes nor notifies.
bool DefaultBasicMonitor::check_server_type() {
    if (server_type_known_) return true;
    static const std::unordered_map<std::string, std::string> brands = {
        {"VORMAND", "Vormand"},
        {"PIKVM", "PiKVM"},
    };
    auto brand = brands.find(read_state_word(tools::fixed_path("/etc/kvm/server.txt")));
    if (brand == brands.end()) return false;
    status().server_type = brand->second;
    server_type_known_ = true;
    if (auto log = logger_.get_logger()) log->debug("{} server type: {}", function_prefix(), brand->second);
    return true;
}

void DefaultBasicMonitor::refresh_usb_gadget() {
    status().usb_configured =
        read_state_word(tools::fixed_path("/sys/class/udc/8000000.dwc3/state")) == "CONFIGURED";
}

void DefaultBasicMonitor::refresh_hdmi() {
    bool signal = read_state_word(tools::fixed_path("/proc/lt6911_info/hdmi_rx_status")) != "EXTRACT";
    status().hdmi_signal = signal;
    status().hdmi_signal2 = signal;
}

void DefaultBasicMonitor::refresh_ip_addresses() {
    auto list = reso_.interfaces();
    InterfaceClass ethernet, wifi;
    // A failed listing counts as an empty one, so both classes end up unseen.
    for (const auto& entry : list.value_or(std::vector<InterfaceAddress>{})) {
        InterfaceClass* kind = is_ethernet(entry.name) ? &ethernet : is_wifi(entry.name) ? &wifi : nullptr;
        if (kind == nullptr) continue;
        kind->seen = true;
        if (!kind->address && entry.family == AF_INET && (entry.flags & IFF_UP) != 0)
            kind->address = entry.ipv4;
    }

    auto& now = status();
    // The flag has three states: true with an address, false when an interface exists but has no
    // usable one, and unset when there is no such interface.
    if (ethernet.seen) {
        now.eth_ip = ethernet.address.value_or("");
        now.has_eth_ip = !now.eth_ip.empty();
    } else {
        now.has_eth_ip.reset();
    }
    if (wifi.seen) {
        auto address = wifi.address.value_or("");
        if (address == access_point_address) address.clear();
        now.wlan_ip = address;
        now.has_wlan_ip = !address.empty();
    } else {
        now.has_wlan_ip.reset();
    }
}

void DefaultBasicMonitor::request_status() {
    // Dropped first, so that after a failed fetch or parse the stream values fall back to
    // placeholders instead of repeating an old reply.
    api_reply_.reset();
    // The login is read once, at the first request; later changes to the file do not reach this
    // client.
    if (!web_api_)
        web_api_.emplace(load_web_api_login(tools::fixed_path(web_api_login_file), logger_.get_logger()));
    auto body = web_api_->fetch_api("streamer/local");
    if (!body) return;
    // With exceptions turned off, malformed JSON gives a discarded value, which is checked next.
    auto reply = nlohmann::json::parse(*body, nullptr, false);
    if (reply.is_discarded()) return;
    api_reply_ = std::move(reply);
}

std::optional<int32_t> DefaultBasicMonitor::reply_int(std::initializer_list<const char*> path) const {
    if (!api_reply_) return std::nullopt;
    return reply_int32(*api_reply_, path);
}

void DefaultBasicMonitor::refresh_resolution() {
    auto width = reply_int({"result", "streamer", "source", "resolution", "width"});
    auto height = reply_int({"result", "streamer", "source", "resolution", "height"});
    status().resolution = width && height ? fmt::format("{}x{}", *width, *height) : "0x0";
}

// Zero clients means H264 and any other number MJPEG; a missing number gives "--". The frame rate
// and the quality depend on this result, so it must be refreshed before them.
void DefaultBasicMonitor::refresh_stream_type() {
    auto clients = reply_int({"result", "streamer", "stream", "clients"});
    status().stream_type = !clients ? "--" : *clients != 0 ? "MJPEG" : "H264";
}

void DefaultBasicMonitor::refresh_fps() {
    auto queued = reply_int({"result", "streamer", "stream", "queued_fps"});
    auto captured = reply_int({"result", "streamer", "source", "captured_fps"});
    if (!queued || !captured) {
        status().fps = 0;
        return;
    }
    // With 1 client, 25 queued and 60 captured frames this gives 25; with 0 clients it gives 60.
    status().fps = status().stream_type == "MJPEG" ? *queued : *captured;
}

void DefaultBasicMonitor::refresh_quality() {
    if (!api_reply_) {
        status().quality = "--";
        return;
    }
    // MJPEG has a fixed quality label; only the other stream types are classed by their H264
    // bitrate.
    if (to_upper(status().stream_type) == "MJPEG") {
        status().quality = "EXTRA";
        return;
    }
    auto bitrate = reply_int({"result", "streamer", "h264", "bitrate"});
    status().quality = bitrate ? std::string(quality_class(*bitrate)) : "--";
}

void DefaultBasicMonitor::refresh_bitrate() {
    status().bitrate = reply_int({"result", "streamer", "h264", "real_bitrate"}).value_or(0);
}

void DefaultBasicMonitor::refresh_delay() {
    status().delay = reply_int({"result", "delay"}).value_or(0);
}

// Needs two readings, so the load is 0 until the second successful sample.
void DefaultBasicMonitor::refresh_cpu_load() {
    cpu_->sample();
    const auto& before = cpu_->previous();
    const auto& after = cpu_->current();
    status().cpu_load = before && after ? cpu_load_percent(*before, *after) : 0;
}

void DefaultBasicMonitor::refresh_tx_rate() {
    // The sending and receiving rates share this sampler. The second call in a cycle normally
    // finds a reading less than a second old and keeps it, so both rates cover the same interval.
    // Here second holds the bytes sent, first those received.
    traffic_->sample();
    const auto& before = traffic_->previous();
    const auto& after = traffic_->current();
    status().tx_rate =
        before && after ? rate_mbit_s(before->second, after->second, after->taken - before->taken) : 0;
}

void DefaultBasicMonitor::refresh_rx_rate() {
    traffic_->sample();
    const auto& before = traffic_->previous();
    const auto& after = traffic_->current();
    status().rx_rate =
        before && after ? rate_mbit_s(before->first, after->first, after->taken - before->taken) : 0;
}
