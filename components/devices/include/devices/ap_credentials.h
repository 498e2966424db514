#pragma once

#include <string>
#include <utility>

namespace wifi {

// A fresh name and password for the set-up access point: the SSID "Vormand-" and two characters of
// [0-9A-Za-z]; the password of eight digits, four random digits each written twice ("44771100"), so that
// it is easy to type from the screen. Each of the two draws has its own random source.
std::pair<std::string, std::string> make_ap_credentials();

}  // namespace wifi
