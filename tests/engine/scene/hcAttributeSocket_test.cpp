// Attribute sockets: value conversion per target type, owner notification, bindings read from markup, and the
// destroyed hook their observers rely on.
#include "SceneTestSupport.h"
#include "engine/scene/hcContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Counts the notifications of every socket it watches.
struct SocketWatcher : hcObserver<hcAttributeSocket>
{
    // Keeps the pointers in the order the sockets go away. They are only compared afterwards and
    // must not be dereferenced, since the sockets are gone.
    void OnSocketDestroyed(hcAttributeSocket* socket) override { destroyed.push_back(socket); }
    std::vector<hcAttributeSocket*> destroyed;
};

// Counts the owner notifications a socket sends.
class CountingOwner : public hcContainer
{
public:
    CountingOwner() : hcContainer(nullptr, "owner") {}
    // Records the value and does not call the base version, so a write has no further effect
    // through this hook.
    void OnSocketChanged(hcAttributeSocket* socket, float value) override
    {
        (void)socket;
        changes.push_back(value);
    }
    std::vector<float> changes;
};

} // namespace

TEST(AttributeSocket, ValuesAreConvertedToTheTargetType)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int type;
        float value;
        // 64 bits wide, so that both INT32_MIN and 4294967295 fit in one column.
        int64_t expected; // the stored bits, read as the target type
    } cases[] = {
        {hcAttributeSocket::SignedInt32, 12.9f, 12},
        {hcAttributeSocket::SignedInt32, -12.9f, -12},
        {hcAttributeSocket::SignedInt32, 3e9f, INT32_MAX},
        {hcAttributeSocket::SignedInt32, -1e30f, INT32_MIN},
        {hcAttributeSocket::SignedInt32, nan, 0},
        {hcAttributeSocket::UnsignedInt32, -1.0f, 4294967295},
        {hcAttributeSocket::UnsignedInt32, 12.9f, 12},
        {hcAttributeSocket::UnsignedInt32, 4294967296.0f + 8192.0f, 8192},
        {hcAttributeSocket::UnsignedInt32, nan, 0},
        {hcAttributeSocket::UnsignedInt32, 1e30f, 0xFFFFFFFF},
    };
    CountingOwner owner;
    // Both types cut the fraction toward zero and turn NaN into 0. The signed type clamps, so 3e9
    // becomes INT32_MAX. The unsigned type wraps by 2^32, so -1 becomes 4294967295 and 2^32 + 8192
    // becomes 8192, a sum a float holds exactly. The huge 1e30 gives all bits set.
    for (const Case& c : cases) {
        // No case expects 77, so a write that returns true but stores nothing is noticed.
        int32_t signedTarget = 77;
        uint32_t unsignedTarget = 77;
        // The socket writes through an untyped pointer, so the variable behind it must match the
        // type given.
        void* target = c.type == hcAttributeSocket::SignedInt32 ? static_cast<void*>(&signedTarget) : &unsignedTarget;
        hcAttributeSocket socket(&owner, "s", target, c.type, true);
        EXPECT_TRUE(socket.SetValue(c.value));
        const int64_t stored = c.type == hcAttributeSocket::SignedInt32 ? signedTarget : int64_t(unsignedTarget);
        EXPECT_EQ(stored, c.expected) << c.type << " " << c.value;
    }
    // One notification for each successful write: ten cases, ten entries.
    EXPECT_EQ(owner.changes.size(), std::size(cases));

    float real = 0;
    hcAttributeSocket floatSocket(&owner, "f", &real, hcAttributeSocket::Float, false);
    EXPECT_TRUE(floatSocket.SetValue(12.9f));
    EXPECT_EQ(real, 12.9f);

    owner.changes.clear();
    // This socket and the next are built like those that did notify, so the empty list at the end
    // shows that a failed write tells the owner nothing.
    hcAttributeSocket noTarget(&owner, "n", nullptr, hcAttributeSocket::Float, true);
    EXPECT_FALSE(noTarget.SetValue(1));
    int32_t untouched = 5;
    // 7 is passed as a type the socket has no conversion for. The write must fail and leave the
    // target as it was.
    hcAttributeSocket unknownType(&owner, "u", &untouched, 7, true);
    EXPECT_FALSE(unknownType.SetValue(1));
    EXPECT_EQ(untouched, 5);
    EXPECT_TRUE(owner.changes.empty());
}

TEST(AttributeSocket, SizeAndColourWritesNotifyTheOwnerTransformWritesDoNot)
{
    CountingOwner owner;
    const char* notifying[] = {"size.width", "size.height", "color.red", "color.green", "color.blue", "color.opacity"};
    const char* silent[] = {"position.left", "position.top", "scale", "rotation"};
    for (const char* attribute : notifying) {
        // The caller owns the socket that CreateSocket returns. It goes at the end of each pass,
        // before the owner whose field it writes to.
        std::unique_ptr<hcAttributeSocket> socket(owner.CreateSocket("s", attribute));
        ASSERT_NE(socket, nullptr) << attribute;
        // Cleared after the socket is made, so that only the write below is counted.
        owner.changes.clear();
        socket->SetValue(0.5f);
        EXPECT_EQ(owner.changes, std::vector<float>{0.5f}) << attribute;
    }
    for (const char* attribute : silent) {
        std::unique_ptr<hcAttributeSocket> socket(owner.CreateSocket("s", attribute));
        ASSERT_NE(socket, nullptr) << attribute;
        owner.changes.clear();
        // The same value goes to all four attributes. The position and scale checks at the end
        // rely on it to show that silent writes still reach the object.
        socket->SetValue(2);
        EXPECT_TRUE(owner.changes.empty()) << attribute;
    }
    // A two-part attribute needs its component, such as size.width. The bare name gives no socket.
    EXPECT_EQ(owner.CreateSocket("s", "size"), nullptr);
    EXPECT_EQ(owner.GetPosition(), Vector2(2, 2));
    EXPECT_EQ(owner.GetScale(), 2.0f);
}

TEST(AttributeSocket, AWidthWriteLaysOutAPercentChildAndDeepBindingsAreFound)
{
    scenetest::RegisterTestKinds();
    // The child takes half the width and the full height of its parent: 50 of 100 and 40 of 40.
    auto root = scenetest::LoadObject(R"(<Group size="100,40"><Binding name="w" attribute="size.width"/>
        <Group name="half" size="50%,100%"><Group name="deep"><Binding name="d" attribute="position.left"/></Group></Group>
        </Group>)");
    ASSERT_TRUE(root);
    hcObject* half = root->FindChild("half");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->GetSize(), Vector2(50, 40));
    hcAttributeSocket* width = root->FindSocket("w");
    ASSERT_NE(width, nullptr);
    // The width write lays the child out at once, without an update or a frame: 50% of 300 is 150,
    // and the height stays 40.
    EXPECT_TRUE(width->SetValue(300));
    EXPECT_EQ(half->GetSize(), Vector2(150, 40));
    EXPECT_TRUE(root->IsDirty());

    // The binding sits two levels below root, so the search has to go through the children's
    // sockets too.
    hcAttributeSocket* deep = root->FindSocket("d");
    ASSERT_NE(deep, nullptr);
    deep->SetValue(9);
    EXPECT_EQ(half->FindChild("deep")->GetPosition().x, 9.0f);
}

TEST(AttributeSocket, BindingsDropBadEntriesAndTheLaterOfTwoNamesWins)
{
    scenetest::RegisterTestKinds();
    // The first three entries are dropped for an empty name, an empty attribute and an attribute
    // that has no socket. Of the two named x, rotation replaces scale.
    auto object = scenetest::LoadObject(R"(<Group>
        <Binding name="" attribute="scale"/><Binding name="a" attribute=""/><Binding name="b" attribute="size"/>
        <Binding name="x" attribute="scale"/><Binding name="x" attribute="rotation"/></Group>)");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetBindings(), (std::map<std::string, std::string>{{"x", "rotation"}}));
    // The saved text holds what was kept, so dropped and replaced entries do not come back on the
    // next load.
    EXPECT_EQ(scenetest::SaveObject(*object), "<Group>\n\t<Binding name=\"x\" attribute=\"rotation\" />\n</Group>\n");
    ASSERT_NE(object->FindSocket("x"), nullptr);
    object->FindSocket("x")->SetValue(1.5f);
    EXPECT_EQ(object->GetRotation(), 1.5f);
    // The replaced binding leaves nothing behind: writing x changes the rotation alone.
    EXPECT_EQ(object->GetScale(), 1.0f);
}

TEST(AttributeSocket, ObserversAreToldWhenSocketsGoAwayOnReloadAndWithTheOwner)
{
    scenetest::RegisterTestKinds();
    const char* markup = R"(<Group><Binding name="a" attribute="scale"/><Binding name="b" attribute="size.width"/></Group>)";
    // Load takes a parsed tree, so the same markup is parsed separately for loading a second time
    // into the living object.
    auto xml = scenetest::ParseMarkup(markup);
    auto object = scenetest::LoadObject(markup);
    ASSERT_TRUE(object);
    hcAttributeSocket* a = object->FindSocket("a");
    hcAttributeSocket* b = object->FindSocket("b");
    SocketWatcher watcher;
    a->AddObserver(&watcher);
    b->AddObserver(&watcher);
    // Loading again replaces the sockets, so a and b dangle from here on and serve only for
    // comparison.
    object->Load(xml.get());
    EXPECT_EQ(watcher.destroyed, (std::vector<hcAttributeSocket*>{a, b}));

    // The new sockets are others; deleting the owner tells their observers too.
    watcher.destroyed.clear();
    hcAttributeSocket* fresh = object->FindSocket("a");
    ASSERT_NE(fresh, nullptr);
    fresh->AddObserver(&watcher);
    // Deleted here by hand, while the watcher it calls back is still alive.
    object.reset();
    EXPECT_EQ(watcher.destroyed, std::vector<hcAttributeSocket*>{fresh});

    // Writes are not announced to observers.
    CountingOwner owner;
    float value = 0;
    // Declared before the socket and so destroyed after it, because a socket calls its observers
    // when it goes away.
    SocketWatcher quiet;
    hcAttributeSocket socket(&owner, "q", &value, hcAttributeSocket::Float, true);
    socket.AddObserver(&quiet);
    socket.SetValue(3);
    EXPECT_TRUE(quiet.destroyed.empty());
    owner.DeleteAllSockets();
    EXPECT_EQ(owner.FindSocket("q"), nullptr);
}
