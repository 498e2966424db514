#pragma once

#include <string>
#include <string_view>
#include <utility>

// The set-up texts of the Wi-Fi page for the access point's credentials: what its two QR codes hold and
// the set-up page's address, split for two lines. The values go in as they are (not escaped): both come
// from fixed alphabets.
struct WifiPageTexts {
    std::string ap_qr_text;    // "WIFI:T:WPA;S:<ssid>;P:<password>;;"
    std::string web_url;       // "http://192.168.12.1/#/wifi?p=<password>"
    std::string web_url_host;  // the URL up to its path
    std::string web_url_path;  // the path, from its "/" on

    static WifiPageTexts make(std::string_view ssid, std::string_view password);
};

// The URL up to the first "/" after "://", and the rest from that "/" on; the whole URL and "" when it
// has no "://", nothing after it or no "/" there.
std::pair<std::string, std::string> split_url_for_display(std::string_view url);
