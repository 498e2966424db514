/*
 * Checks how KVStore keeps values as text and converts them when read. Typed setters write the
 * text form, typed getters parse it, and a missing key is reported apart from text that does not
 * parse. The store is a process-wide singleton.
 */
#include "tools/kv_store.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

class KVStoreTest : public testing::Test {
  protected:
    // Keys outlive a test because the instance is shared, so each test starts by emptying it.
    void SetUp() override { store.reset(); }
    KVStore& store = KVStore::instance();
};

TEST_F(KVStoreTest, GetIntConversions) {
    struct Case {
        const char* text;
        std::expected<int, KVStore::Error> expected;
    } cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"-0", 0},
        {"-2147483648", INT_MIN},
        {"2147483647", INT_MAX},
        {"2147483648", std::unexpected(KVStore::Error::invalid)},
        {"", std::unexpected(KVStore::Error::invalid)},
        {"-", std::unexpected(KVStore::Error::invalid)},
        {"+5", std::unexpected(KVStore::Error::invalid)},
        {" 5", std::unexpected(KVStore::Error::invalid)},
        {"abc", std::unexpected(KVStore::Error::invalid)},
    };
    // Digits at the start are enough, so "12abc" reads as 12, but a leading space or plus sign is
    // refused. 2147483648 is one above INT_MAX and gives invalid instead of wrapping.
    for (const auto& c : cases) {
        store.set("k", c.text);
        EXPECT_EQ(store.get_int("k"), c.expected) << "'" << c.text << "'";
    }
}

TEST_F(KVStoreTest, GetBoolIsTrueOnlyForTrue) {
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {{"true", true}, {"True", false}, {"1", false}, {"false", false}, {"", false}};
    // Text other than the exact, lower-case "true" is a valid false and not an error, the empty
    // string included.
    for (const auto& c : cases) {
        store.set("k", c.text);
        EXPECT_EQ(store.get_bool("k"), c.expected) << "'" << c.text << "'";
    }
}

TEST_F(KVStoreTest, MissingKeysAndTypedWrites) {
    EXPECT_EQ(store.get_int("nope").error(), KVStore::Error::not_found);
    EXPECT_EQ(store.get_bool("nope").error(), KVStore::Error::not_found);
    EXPECT_EQ(store.get_string("nope").error(), KVStore::Error::not_found);
    // The numeric values are pinned too, so reordering the enumerators or inserting one makes this
    // fail.
    EXPECT_EQ(static_cast<int>(KVStore::Error::not_found), 1);
    EXPECT_EQ(static_cast<int>(KVStore::Error::invalid), 3);

    store.set_int("n", -42);
    EXPECT_EQ(store.get_string("n"), "-42");
    store.set_bool("b", true);
    EXPECT_EQ(store.get_string("b"), "true");
    store.set("b", "later");
    EXPECT_EQ(store.get_string("b"), "later");
    store.reset();
    EXPECT_FALSE(store.get_string("b").has_value());
}

}  // namespace
