#include "usb_screen/usb_screen_handle.h"

#include <gtest/gtest.h>

#include "loopback_api.h"
#include "test_support/sandbox.h"
#include "tools/kv_store.h"
#include "tools/toml_file_parser.h"

namespace {

class UsbScreenApi : public ::testing::Test {
  protected:
    void SetUp() override {
        test_support::write_file(config, "[ui.usb_screen]\nenable = false\n");
        tools::TomlFileParser::set_path(config.string());
        KVStore::instance().set_bool("need_exit", false);
        ASSERT_TRUE(api.serve(std::make_shared<USBScreenHandle>()));
    }
    std::string post(const std::string& body) {
        auto reply = api.client->Post("/api/usbscreen/set", body, "application/json");
        return reply ? reply->body : "no reply";
    }
    std::string state() {
        auto reply = api.client->Get("/api/usbscreen/get");
        return reply ? reply->body : "no reply";
    }
    bool stopping() { return KVStore::instance().get_string("need_exit") == "true"; }

    std::filesystem::path config = test_support::in_root("/etc/kvm/lumeno.toml");
    LoopbackApi api;
};

TEST_F(UsbScreenApi, RefusesWhatIsNotABooleanEnable) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", R"({"message":"<enable> NOT FOUND","status":"err"})"},
        {R"([true])", R"({"message":"<enable> NOT FOUND","status":"err"})"},
        {R"({"enable": 1})", R"({"message":"<enable> is NOT a boolean","status":"err"})"},
        {R"({"enable": "true"})", R"({"message":"<enable> is NOT a boolean","status":"err"})"},
        {R"({"enable": null})", R"({"message":"<enable> is NOT a boolean","status":"err"})"},
    };
    for (const auto& [body, reply] : cases) EXPECT_EQ(post(body), reply) << body;
    EXPECT_EQ(state(), R"({"enable":false})");
    EXPECT_FALSE(stopping());
}

TEST_F(UsbScreenApi, TheCurrentValueChangesNothing) {
    EXPECT_EQ(post(R"({"enable": false})"), R"({"status":"ok"})");
    EXPECT_EQ(post(R"({"enable": false})"), R"({"status":"ok"})");
    EXPECT_FALSE(stopping());
    EXPECT_EQ(test_support::read_file(config), "[ui.usb_screen]\nenable = false\n");
}

TEST_F(UsbScreenApi, ANewValueIsSavedAndStopsLumeno) {
    EXPECT_EQ(post(R"({"enable": true, "other": 1})"), R"({"status":"ok"})");
    EXPECT_TRUE(stopping());
    EXPECT_EQ(state(), R"({"enable":true})");
    EXPECT_EQ(tools::TomlFileParser::get<bool>("ui.usb_screen.enable"), true);
    EXPECT_NE(test_support::read_file(config).find("enable = true"), std::string::npos);
}

TEST_F(UsbScreenApi, ASettingThatCannotBeSavedIsAnErrorAndKeepsLumenoRunning) {
    // The handler started from "enable = false"; now the key's path runs through a value, not a table.
    test_support::write_file(config, "ui = 3\n");
    tools::TomlFileParser::set_path(config.string());
    auto reply = post(R"({"enable": true})");
    EXPECT_EQ(reply, R"({"message":"cannot save ui.usb_screen.enable","status":"err"})");
    EXPECT_FALSE(stopping());
}

TEST(UsbScreenHandle, StartsFromTheSetting) {
    auto config = test_support::in_root("/etc/kvm/lumeno.toml");
    const std::pair<const char*, bool> cases[] = {
        {"[ui.usb_screen]\nenable = true\n", true},
        {"[ui.usb_screen]\nenable = \"yes\"\n", false},
        {"", false},
    };
    for (const auto& [file, enable] : cases) {
        test_support::write_file(config, file);
        tools::TomlFileParser::set_path(config.string());
        EXPECT_EQ(USBScreenHandle().get(), nlohmann::json({{"enable", enable}})) << file;
    }
}

}  // namespace
