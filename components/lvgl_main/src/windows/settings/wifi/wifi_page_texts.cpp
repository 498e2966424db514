/*
 * Builds the texts for joining the access point: a QR text with the network's name and password,
 * and a web address that is also cut into host and path for display.
 */
#include "lvgl_main/windows/settings/wifi/wifi_page_texts.h"

#include <fmt/format.h>

#include "lvgl_main/windows/settings/wifi/wifi_state.h"

WifiPageTexts WifiPageTexts::make(std::string_view ssid, std::string_view password) {
    WifiPageTexts texts;
    texts.ap_qr_text = fmt::format("WIFI:T:WPA;S:{};P:{};;", ssid, password);
    texts.web_url = fmt::format("http://{}/#/wifi?p={}", WifiState::ap_address, password);
    std::tie(texts.web_url_host, texts.web_url_path) = split_url_for_display(texts.web_url);
    return texts;
}

std::pair<std::string, std::string> split_url_for_display(std::string_view url) {
    constexpr std::string_view scheme_end = "://";
    const auto scheme = url.find(scheme_end);
    if (scheme != std::string_view::npos && scheme + scheme_end.size() < url.size()) {
        const auto slash = url.find('/', scheme + scheme_end.size());
        if (slash != std::string_view::npos)
            return {std::string(url.substr(0, slash)), std::string(url.substr(slash))};
    }
    return {std::string(url), ""};
}
