#pragma once

#include "data/UserData.h"
#include "midi/DeviceInquiry.h"
#include "midi/MidiCommunicationProcess.h"
#include "midi/MidiCommunicationResult.h"
#include "midi/ReplyWaitClock.h"

class CWQVMidi;

namespace zarnet_midi
{
// A job over the device's four banks: it finds the device, then works
// through the banks in the device's order on the channel the device
// reported, each slot it handles one step of totalSteps.
class UserDataBankProcess : public midi::MidiCommunicationProcess
{
public:
    bool isSucceeded(int32_t result) const override { return result == 0; }

    static constexpr int32_t totalSteps = 48;

protected:
    // The set must outlive the job.
    UserDataBankProcess(zarnet_data::UserData& userData, ReplyWaitClock& clock);

    // Names one bank by its record type.
    template <class Record>
    struct Bank
    {
        using RecordType = Record;
    };

    // Runs bankJob(Bank<Record>(), transport, channel) for each bank until
    // one gives another result than MidiCommunicationNoError. The device
    // inquiry listens until the job returns.
    template <class BankJob>
    int32_t runOnEveryBank(const juce::String& statusText, BankJob&& bankJob);

    // The same, with a first pass over every bank that must succeed before
    // bankJob's first call.
    template <class FirstPass, class BankJob>
    int32_t runOnEveryBank(const juce::String& statusText, FirstPass&& firstPass, BankJob&& bankJob);

    void countStep();

    zarnet_data::UserData& userData;
    ReplyWaitClock& clock;

private:
    static CWQVMidi& getTransport();

    int32_t steps = 0;
};

template <class BankJob>
int32_t UserDataBankProcess::runOnEveryBank(const juce::String& statusText, BankJob&& bankJob)
{
    return runOnEveryBank(statusText, [](auto, CWQVMidi&, int32_t) { return MidiCommunicationNoError; }, bankJob);
}

template <class FirstPass, class BankJob>
int32_t UserDataBankProcess::runOnEveryBank(const juce::String& statusText, FirstPass&& firstPass, BankJob&& bankJob)
{
    steps = 0;
    begin(statusText);

    CWQVMidi& transport = getTransport();
    DeviceInquiry inquiry(transport, clock);
    if (const auto found = inquiry.execute(); found != MidiCommunicationNoError)
        return fail(found);

    const int32_t channel = inquiry.getChannel();
    const auto everyBank = [&transport, channel](auto&& job) {
        int32_t result = job(Bank<zarnet_data::UserOscData>(), transport, channel);
        if (result == MidiCommunicationNoError)
            result = job(Bank<zarnet_data::UserModFXData>(), transport, channel);
        if (result == MidiCommunicationNoError)
            result = job(Bank<zarnet_data::UserDelFXData>(), transport, channel);
        if (result == MidiCommunicationNoError)
            result = job(Bank<zarnet_data::UserRevFXData>(), transport, channel);
        return result;
    };

    int32_t result = everyBank(firstPass);
    if (result == MidiCommunicationNoError)
        result = everyBank(bankJob);
    if (result != MidiCommunicationNoError)
        return result;

    setProgress(1.0f);
    return MidiCommunicationNoError;
}
}
