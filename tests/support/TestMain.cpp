#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>

namespace
{
// Every test program runs with JUCE's message manager, so that asynchronous
// updates can be pumped with MessageManager::runDispatchLoopUntil.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
}

int main(int argc, char** argv)
{
    // A write into a pipe or socket whose reader has gone (JUCE's message
    // queue and X connection are sockets) must fail with EPIPE, not end the
    // test program.
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
    return RUN_ALL_TESTS();
}
