/*
 * Draws 2000 credentials and checks both their format and, from the collected characters, that the
 * generator reaches its whole range.
 */
#include "devices/ap_credentials.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

TEST(ApCredentials, EveryDrawHasTheFormatAndTheWholeAlphabetIsUsed) {
    constexpr std::string_view ssid_alphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::set<char> ssid_chars;
    std::set<char> digits;
    std::set<std::string> ssids;
    for (int draw = 0; draw < 2000; ++draw) {
        auto [ssid, password] = wifi::make_ap_credentials();
        ASSERT_EQ(ssid.size(), 10u) << ssid;
        ASSERT_TRUE(ssid.starts_with("Vormand-")) << ssid;
        // Two characters follow the prefix, so 2000 draws give 4000 samples for 62 symbols.
        for (char c : ssid.substr(8)) {
            ASSERT_NE(ssid_alphabet.find(c), std::string_view::npos) << ssid;
            ssid_chars.insert(c);
        }
        ASSERT_EQ(password.size(), 8u) << password;
        // Digits come in equal pairs, as in 11773300.
        for (size_t i = 0; i < 8; i += 2) {
            ASSERT_TRUE(password[i] >= '0' && password[i] <= '9') << password;
            ASSERT_EQ(password[i], password[i + 1]) << password;
            digits.insert(password[i]);
        }
        ssids.insert(ssid);
    }
    EXPECT_EQ(ssid_chars.size(), ssid_alphabet.size());
    EXPECT_EQ(digits.size(), 10u);
    // Two symbols allow 3844 suffixes, so repeats are expected and only a lower bound can hold.
    EXPECT_GT(ssids.size(), 1000u);
}

}  // namespace
