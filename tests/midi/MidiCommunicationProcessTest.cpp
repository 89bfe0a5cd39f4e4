/*
 * Tests the job base class run on the communication thread, and the table that maps result codes
 * to status and detail texts. ScriptedProcess turns a lambda into a job and exposes the protected
 * begin, fail and stopIfCanceled. Recorder copies the job's progress and texts on each change
 * notice and counts the thread's finish notices. runOnThread registers the recorder, starts the
 * thread and pumps the JUCE message loop until the finish notice arrives, so the checks run only
 * after posted notices are delivered. The result tests compare each code's texts with the
 * localized table, including codes outside it and lookups from several threads at once.
 */
#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/MidiCommunicationThread.h"
#include "resources/CWQVResource.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace
{
using namespace zarnet_midi;

// A job made of a function, run on the communication thread.
class ScriptedProcess : public midi::MidiCommunicationProcess
{
public:
    explicit ScriptedProcess(std::function<int32_t(ScriptedProcess&)> body) : script(std::move(body)) {}

    int32_t run() override { return script(*this); }
    bool isSucceeded(int32_t result) const override { return result == 0; }
    juce::String getTitle() const override { return "Scripted"; }

    using midi::MidiCommunicationProcess::begin;
    using midi::MidiCommunicationProcess::fail;
    using midi::MidiCommunicationProcess::stopIfCanceled;

private:
    std::function<int32_t(ScriptedProcess&)> script;
};

class Recorder : public midi::MidiCommunicationProcessObserver, public midi::MidiCommunicationThreadListener
{
public:
    explicit Recorder(ScriptedProcess& observed) : process(observed) {}

    // The values are read from the job when the notice arrives, so the fields hold what the job
    // showed at the last notice, not at every step.
    void communicationProcessChanged() override
    {
        ++changes;
        progress = process.getProgress();
        status = process.getStatusMessage();
        detail = process.getDetailMessage();
    }

    void communicationThreadFinished() override { ++finishes; }

    ScriptedProcess& process;
    int changes = 0, finishes = 0;
    float progress = -1.0f;
    juce::String status, detail;
};

// The process listener is removed before returning; the result is read from the thread object
// before it is destroyed at the end of the scope.
int32_t runOnThread(ScriptedProcess& process, Recorder& recorder)
{
    process.addListener(&recorder);
    midi::MidiCommunicationThread thread(process);
    thread.addListener(&recorder);
    thread.startThread();
    // The loop ends at the first finish notice or after 2000 slices of 5 ms, about 10 s, so a hung
    // job fails the checks instead of blocking the test.
    for (int i = 0; i < 2000 && recorder.finishes == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    process.removeListener(&recorder);
    return thread.getResult();
}

TEST(MidiCommunicationProcess, ObserversSeeTheFinalValuesOnTheMessageThread)
{
    ScriptedProcess process([](ScriptedProcess& p) {
        p.begin("Working");
        // The last step sets 48 / 48, exactly 1.0, which is what the equality check on progress
        // needs.
        for (int step = 1; step <= 48; ++step)
            p.setProgress(static_cast<float>(step) / 48.0f);
        p.setDetailMessage("last detail");
        return 0;
    });
    Recorder recorder(process);

    EXPECT_EQ(runOnThread(process, recorder), 0);

    EXPECT_EQ(recorder.finishes, 1);
    // The number of notices is left open; only the values carried by the last one are checked.
    EXPECT_GE(recorder.changes, 1);
    EXPECT_EQ(recorder.progress, 1.0f);
    EXPECT_EQ(recorder.status, "Working");
    EXPECT_EQ(recorder.detail, "last detail");
}

TEST(MidiCommunicationProcess, AFailureCarriesItsTextsAndTheThreadKeepsItsCode)
{
    getLocalizedText("Common_Language");
    ScriptedProcess process([](ScriptedProcess& p) {
        p.begin("Working");
        // fail returns the code it is given, so the body can return it as the job's result.
        return p.fail(MidiCommunicationErrorMessageBroken);
    });
    Recorder recorder(process);

    EXPECT_EQ(runOnThread(process, recorder), MidiCommunicationErrorMessageBroken);
    // The job never called setProgress, so the progress stays at 0.
    EXPECT_EQ(recorder.progress, 0.0f);
    EXPECT_EQ(recorder.status, getMidiCommunicationMessage(MidiCommunicationErrorMessageBroken));
    EXPECT_EQ(recorder.detail, getMidiCommunicationDetail(MidiCommunicationErrorMessageBroken));
}

TEST(MidiCommunicationProcess, ACancelIsSeenOnlyWhileAThreadRunsTheJob)
{
    getLocalizedText("Common_Language");
    ScriptedProcess withoutThread([](ScriptedProcess&) { return 0; });
    // A job that no thread runs sees no exit request, so stopIfCanceled reports false and does not
    // stop it.
    EXPECT_FALSE(withoutThread.threadShouldExit());
    EXPECT_FALSE(withoutThread.stopIfCanceled());

    // Shared between the job thread and the test, so the exit signal is sent only once the job has
    // begun and is polling.
    std::atomic<bool> started { false };
    ScriptedProcess process([&started](ScriptedProcess& p) {
        p.begin("Working");
        started = true;
        // The job spins until the thread has been asked to exit; after the job stops, the checks
        // below expect the canceled text as status and an empty detail.
        while (! p.stopIfCanceled())
            std::this_thread::yield();
        return static_cast<int32_t>(MidiCommunicationCanceled);
    });
    Recorder recorder(process);
    process.addListener(&recorder);
    midi::MidiCommunicationThread thread(process);
    thread.addListener(&recorder);
    thread.startThread();
    while (! started)
        std::this_thread::yield();
    thread.signalThreadShouldExit();
    for (int i = 0; i < 2000 && recorder.finishes == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    // Removed before the recorder goes out of scope; the thread is declared after the recorder and
    // is destroyed first.
    process.removeListener(&recorder);

    EXPECT_EQ(thread.getResult(), MidiCommunicationCanceled);
    EXPECT_EQ(process.getStatusMessage(), getMidiCommunicationMessage(MidiCommunicationCanceled));
    EXPECT_EQ(process.getDetailMessage(), "");
}

TEST(MidiCommunicationResult, TextsComeFromTheMessageTableByCode)
{
    // Indexed by code, so keys[code] is that code's table key, and key + "Detail" is its detail
    // key.
    const char* const keys[] = {
        "MidiCommunicationNoError", "MidiCommunicationCanceled", "MidiCommunicationErrorFailedToOpenDialog",
        "MidiCommunicationErrorTimeout", "MidiCommunicationErrorTargetDevice",
        "MidiCommunicationErrorReceiveNakOnReceive", "MidiCommunicationErrorReceiveNakOnWrite",
        "MidiCommunicationErrorReceiveWriteError", "MidiCommunicationErrorMessageBroken",
        "MidiCommunicationErrorReceiveUserCommErr",
    };
    for (int32_t code = 0; code < 10; ++code)
    {
        EXPECT_EQ(getMidiCommunicationMessage(code), getLocalizedText(keys[code])) << code;
        EXPECT_EQ(getMidiCommunicationDetail(code), getLocalizedText(juce::String(keys[code]) + "Detail")) << code;
    }

    // Codes below 0 or above 9 have no entry and give empty texts.
    for (const int32_t outside : { -1, 10, 1000 })
    {
        EXPECT_EQ(getMidiCommunicationMessage(outside), "") << outside;
        EXPECT_EQ(getMidiCommunicationDetail(outside), "") << outside;
    }
}

TEST(MidiCommunicationResult, EnglishTexts)
{
    // The message table's own language entry decides whether the English strings below apply.
    if (getLocalizedText("Common_Language") != "en")
        GTEST_SKIP() << "the message table is not the English one";

    // Codes 2, 6 and 7 are left out here and are only checked against the table in the test above.
    const struct
    {
        int32_t code;
        const char* message;
        const char* detail;
    } cases[] = {
        { 0, "Succeeded.", "" },
        { 1, "Canceled.", "" },
        { 3, "Timeout.", "Please check the MIDI port settings in the Vazuzeded." },
        { 4, "The connected MIDI device is not a Pelto digital.", "Please check the MIDI port settings. " },
        { 5, "Failed to communicate with the Pelto digital.", "" },
        { 8, "Received MIDI message is broken.", "" },
        { 9, "The Pelto digital could not process the user content request.", "" },
    };
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(getMidiCommunicationMessage(testCase.code), testCase.message);
        EXPECT_EQ(getMidiCommunicationDetail(testCase.code), testCase.detail);
    }
}

TEST(MidiCommunicationResult, TextsAreTheSameFromSeveralThreadsAtOnce)
{
    getLocalizedText("Common_Language");
    std::vector<juce::String> seen(8);
    std::vector<std::thread> threads;
    // Eight threads build the same combined text at once; afterwards each result is compared with
    // one lookup made on the main thread.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = getMidiCommunicationDetail(4) + getMidiCommunicationMessage(3); });
    for (auto& thread : threads)
        thread.join();

    for (const auto& text : seen)
        EXPECT_EQ(text, getMidiCommunicationDetail(4) + getMidiCommunicationMessage(3));
}
}
