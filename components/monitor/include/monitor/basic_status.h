#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the local displays show about the appliance, handed to the status observers once a second.
// A new reading starts with empty texts, flags without a value and numbers at 0.
struct BasicStatus {
    std::string server_type;  // "Vormand" or "PiKVM"; empty until known
    std::string eth_ip;       // dotted IPv4 address of the Ethernet interface
    std::string wlan_ip;      // dotted IPv4 station address of the Wi-Fi interface
    std::string resolution;   // input resolution "{width}x{height}", "0x0" without a reply
    std::string stream_type;  // "H264", "MJPEG" or "--"
    std::string quality;      // "LOW", "MIDDLE", "HIGH", "EXTRA" or "--"
    // An Ethernet interface exists (has a value) and has an address (true).
    std::optional<bool> has_eth_ip;
    // A Wi-Fi interface exists (has a value) and has a station address (true).
    std::optional<bool> has_wlan_ip;
    // The USB device controller reports the gadget configured by a host.
    std::optional<bool> usb_configured;
    // Both from the HDMI bridge's receive status; either one set means a signal is present.
    std::optional<bool> hdmi_signal;
    std::optional<bool> hdmi_signal2;
    int32_t fps = 0;
    int32_t bitrate = 0;  // measured H.264 bit rate, as the web service reports it
    int32_t delay = 0;    // stream delay, as the web service reports it
    float cpu_load = 0;   // percent, 0 to 100
    float tx_rate = 0;    // Mbit/s sent on eth0 and wlan0 together
    float rx_rate = 0;    // Mbit/s received on eth0 and wlan0 together
};
