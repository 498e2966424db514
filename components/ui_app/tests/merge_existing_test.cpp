/*
 * Checks the merge against documents built by plain assignment, first with a table of object
 * requests and then with requests that are not objects.
 */
#include "ui_app/merge_existing.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Each case names the request and only the members it should change; an empty object means the
// document must come out as it went in.
TEST(MergeExistingTest, OnlyKnownKeysWithAValueOfTheirKindChange) {
    const json document = {{"name", "a"}, {"count", 1},     {"ratio", 0.5},
                           {"on", false}, {"list", {1, 2}}, {"nested", {{"x", true}, {"y", 2}}}};
    struct Case {
        const char* name;
        json request;
        json expected_changes;  // merged into the document with plain assignment
    };
    const Case cases[] = {
        {"a string replaces a string", {{"name", "b"}}, {{"name", "b"}}},
        {"an unknown key is ignored", {{"foo", 1}}, json::object()},
        {"a float replaces an integer", {{"count", 2.75}}, {{"count", 2.75}}},
        {"an unsigned replaces a float", {{"ratio", 7U}}, {{"ratio", 7U}}},
        {"a negative replaces an integer", {{"count", -3}}, {{"count", -3}}},
        {"a number does not replace a bool", {{"on", 1}}, json::object()},
        {"a bool replaces a bool", {{"on", true}}, {{"on", true}}},
        {"a string does not replace a number", {{"count", "5"}}, json::object()},
        {"an array replaces an array whole", {{"list", {3}}}, {{"list", {3}}}},
        {"null replaces nothing", {{"name", nullptr}}, json::object()},
        {"objects merge member by member",
         {{"nested", {{"x", false}, {"z", 1}, {"y", "no"}}}},
         {{"nested", {{"x", false}, {"y", 2}}}}},
        {"an object does not replace a scalar", {{"name", {{"a", 1}}}}, json::object()},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, so that no change leaks into the next.
        json merged = document;
        merge_existing(merged, c.request);
        json expected = document;
        // Assignment replaces a top-level member whole, so the nested case must also list y, which
        // keeps its 2 because the request offers a string.
        for (const auto& [key, value] : c.expected_changes.items()) expected[key] = value;
        EXPECT_EQ(merged, expected) << c.name;
    }
}

TEST(MergeExistingTest, ARequestThatIsNotAnObjectChangesNothing) {
    json document = {{"a", 1}};
    // The same document goes through all four requests, an array, a string, null and a number, and
    // is compared after each.
    for (const json& request : {json::array({1}), json("a"), json(nullptr), json(3)}) {
        merge_existing(document, request);
        EXPECT_EQ(document, (json{{"a", 1}}));
    }
}

}  // namespace
