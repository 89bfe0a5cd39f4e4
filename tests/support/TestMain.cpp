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

// The program's services are singletons owned by juce::DeletedAtShutdown,
// created on first use. Each test starts as a fresh process would, without
// those an earlier test filled: after every test, whatever it left is
// released as at shutdown, in reverse order of creation.
class ServiceRelease : public ::testing::EmptyTestEventListener
{
    void OnTestEnd (const ::testing::TestInfo&) override { juce::DeletedAtShutdown::deleteAll(); }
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
    ::testing::UnitTest::GetInstance()->listeners().Append(new ServiceRelease);
    return RUN_ALL_TESTS();
}
