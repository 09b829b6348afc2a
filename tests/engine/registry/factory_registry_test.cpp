// The shared factory registry: creation by key, keys in registration order, replacement only when asked.
#include "engine/scene/hcFactoryRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Thing
{
    explicit Thing(std::string k) : kind(std::move(k)) {}
    std::string kind;
};

// Each call allocates a new Thing that the caller must free, and its kind string later shows which
// creator ran.
Thing* CreateApple() { return new Thing("apple"); }
Thing* CreatePear() { return new Thing("pear"); }

using Keys = std::vector<std::string>;

TEST(FactoryRegistry, CreatesByKeyAndKeepsRegistrationOrder)
{
    hcFactoryRegistry<Thing> registry;
    EXPECT_TRUE(registry.Register("pear", CreatePear, false));
    EXPECT_TRUE(registry.Register("apple", CreateApple, false));
    // A null creator is accepted and its key is listed, but Create("known") then gives null, just
    // as for a key that is not registered.
    EXPECT_TRUE(registry.Register("known", nullptr, false));
    EXPECT_EQ(registry.GetKeys(), (Keys{"pear", "apple", "known"}));

    std::unique_ptr<Thing> apple(registry.Create("apple"));
    ASSERT_NE(apple, nullptr);
    EXPECT_EQ(apple->kind, "apple");
    // A second call with the same key must run the creator again and not hand out the first
    // object; the two unique_ptrs would otherwise free one Thing twice.
    std::unique_ptr<Thing> other(registry.Create("apple"));
    EXPECT_NE(other.get(), apple.get());

    EXPECT_EQ(registry.Create("known"), nullptr);
    EXPECT_EQ(registry.Create("Apple"), nullptr); // keys compare as bytes
    EXPECT_EQ(registry.Create(""), nullptr);
}

TEST(FactoryRegistry, ReplacesOnlyWhenAsked)
{
    hcFactoryRegistry<Thing> registry;
    // The empty key is refused even with the replace flag set.
    EXPECT_FALSE(registry.Register("", CreateApple, true));
    EXPECT_TRUE(registry.Register("fruit", CreateApple, false));
    // Without the replace flag a taken key is refused: "fruit" still makes an apple and stays
    // listed once.
    EXPECT_FALSE(registry.Register("fruit", CreatePear, false));
    std::unique_ptr<Thing> first(registry.Create("fruit"));
    EXPECT_EQ(first->kind, "apple");
    EXPECT_EQ(registry.GetKeys(), (Keys{"fruit"}));

    EXPECT_TRUE(registry.Register("fruit", CreatePear, true));
    std::unique_ptr<Thing> second(registry.Create("fruit"));
    EXPECT_EQ(second->kind, "pear");
    // A replaced key is listed again.
    EXPECT_EQ(registry.GetKeys(), (Keys{"fruit", "fruit"}));
}

} // namespace
