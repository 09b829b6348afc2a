/*
 * Checks how a link copies a script variable into an engine attribute. Each test builds a socket
 * over a local number, hands it and an ASVariant to a link, then changes the variable and reads
 * the number back. The link observes the variable from its constructor on, so observers added
 * earlier are told first. The last two tests destroy the variable, the socket or the link early
 * and pin down what the others do then.
 */
#include "engine/scene/hcAttributeSocket.h"
#include "engine/script/ASVariant.h"
#include "story/model/tesGameVariableLink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

class SocketOwner : public hcAttributeSocketOwner
{
public:
    hcAttributeSocket* CreateSocket(const std::string&, const std::string&) override { return nullptr; }
};

// Deletes the link when the variable it watches changes, as a script erasing variables would.
class LinkDeleter : public hcObserver<ASVariant>
{
public:
    std::unique_ptr<tesGameVariableLink> link;
    void OnVariantChanged(ASVariant*) override { link.reset(); }
};

} // namespace

TEST(GameVariableLink, WritesTheNumberAtOnceAndOnEveryChangeInTheAttributesType)
{
    struct Case
    {
        const char* text;
        float asFloat;
        int32_t asInt;
    };
    // Text is converted per attribute type, the integer one dropping the fraction toward zero:
    // "-2.7" gives -2.7 and -2. Text without a number gives 0, and the targets start at 99 so that
    // this 0 is seen to be written.
    for (const Case& c : {Case{"12.5", 12.5f, 12}, Case{"-2.7", -2.7f, -2}, Case{"words", 0.0f, 0}}) {
        SocketOwner owner;
        float floatTarget = 99;
        int32_t intTarget = 99;
        hcAttributeSocket floatSocket(&owner, "f", &floatTarget, hcAttributeSocket::Float, false);
        hcAttributeSocket intSocket(&owner, "i", &intTarget, hcAttributeSocket::SignedInt32, false);
        ASVariant variable;
        variable.SetString(c.text);
        tesGameVariableLink toFloat(&floatSocket, &variable);
        tesGameVariableLink toInt(&intSocket, &variable);
        EXPECT_FLOAT_EQ(floatTarget, c.asFloat) << c.text;
        EXPECT_EQ(intTarget, c.asInt) << c.text;

        variable.SetString("7.9");
        EXPECT_FLOAT_EQ(floatTarget, 7.9f);
        EXPECT_EQ(intTarget, 7);
    }
}

TEST(GameVariableLink, EitherEndMayGoFirst)
{
    SocketOwner owner;
    float target = 0;
    auto socket = std::make_unique<hcAttributeSocket>(&owner, "f", &target, hcAttributeSocket::Float, false);
    auto variable = std::make_unique<ASVariant>();
    variable->SetString("3");
    tesGameVariableLink link(socket.get(), variable.get());
    EXPECT_EQ(target, 3.0f);

    // The variable dies before the link, which must forget the pointer by itself; the socket then
    // goes the same way.
    variable.reset();
    EXPECT_EQ(link.GetVariable(), nullptr);
    socket.reset();
    EXPECT_EQ(link.GetSocket(), nullptr);

    // Without a socket nothing is written and nothing is observed.
    ASVariant other;
    tesGameVariableLink dangling(nullptr, &other);
    other.SetString("4");
    EXPECT_EQ(target, 3.0f);
}

TEST(GameVariableLink, ALinkDeletedDuringItsVariablesNotificationIsNotCalledAgain)
{
    SocketOwner owner;
    float target = 0;
    hcAttributeSocket socket(&owner, "f", &target, hcAttributeSocket::Float, false);
    ASVariant variable;
    variable.SetString("1");
    LinkDeleter deleter;
    variable.AddObserver(&deleter); // told before the link
    deleter.link = std::make_unique<tesGameVariableLink>(&socket, &variable);
    EXPECT_EQ(target, 1.0f);

    variable.SetString("2"); // the deleter frees the link; the rest of the pass must skip it
    EXPECT_EQ(deleter.link, nullptr);
    EXPECT_EQ(target, 1.0f);
    // Only the deleter is still registered, so the link took itself off the variable's list when
    // it was freed.
    EXPECT_EQ(variable.GetObserverCount(), 1u);
    variable.SetString("3");
    EXPECT_EQ(target, 1.0f);
    variable.RemoveObserver(&deleter);
}
