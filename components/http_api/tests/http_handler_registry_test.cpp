/*
 * Checks how HttpHandlerRegistry picks a handler from a request path and what it does with the
 * reply. Handlers that answer with a fixed number are registered, then handle is called directly,
 * without a server.
 */
#include "http_api/http_handler_registry.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Its get returns the mark, so a reply shows which of two handlers with the same name answered.
class NamedHandler : public IHttpHandler {
  public:
    NamedHandler(std::string name, int mark) : name_(std::move(name)), mark_(mark) {}
    json get() override { return mark_; }
    std::expected<void, std::string> set(const json&) override { return {}; }
    std::string name() override { return name_; }

  private:
    std::string name_;
    int mark_;
};

TEST(HttpHandlerRegistryTest, ASecondHandlerOfANameIsDropped) {
    HttpHandlerRegistry registry;
    registry.add(std::make_shared<NamedHandler>("ui", 1));
    registry.add(std::make_shared<NamedHandler>("ui", 2));
    json reply;
    ASSERT_TRUE(registry.handle("/api/ui/get", nullptr, reply));
    EXPECT_EQ(reply, 1);
}

TEST(HttpHandlerRegistryTest, SplitsThePathAtItsFirstTwoSlashesAfterTheStart) {
    HttpHandlerRegistry registry;
    registry.add(std::make_shared<NamedHandler>("ui", 7));
    // In "//ui/get" the first part is empty yet "ui" is still found, while "/api//get" leaves the
    // name empty and matches nothing.
    struct Case {
        const char* path;
        bool known;
    } cases[] = {
        {"/api/ui/get", true}, {"/other/ui/get", true}, {"//ui/get", true},
        {"/api/ui/", false},   {"/api/ui", false},      {"/", false},
        {"", false},           {"/api//get", false},
    };
    for (const auto& c : cases) {
        // A preset value shows that a failed lookup leaves the reply alone.
        json reply = "untouched";
        EXPECT_EQ(registry.handle(c.path, nullptr, reply), c.known) << c.path;
        EXPECT_EQ(reply, c.known ? json(7) : json("untouched")) << c.path;
    }
}

}  // namespace
