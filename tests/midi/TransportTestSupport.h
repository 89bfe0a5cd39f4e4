#pragma once

#include "midi/CWQVMidi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace transport_test
{
inline std::string toHex (const unsigned char* bytes, size_t size)
{
    std::string text;
    char byte[4];

    for (size_t i = 0; i < size; ++i)
    {
        std::snprintf (byte, sizeof (byte), i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }

    return text;
}

// Writes down every call of the transport as one line: "S <bytes>" for a
// short message, "D <count>" for SysEx data, "X <bytes>" for a complete
// SysEx message (long ones as "X[<length>] <first> .. <last>"), "C <length>"
// for a finished send.
class RecordingListener : public CWQVMidiListener
{
public:
    void ReceiveShortMessage (CWQVMidi*, const CWQVMidiMessage& message) override
    {
        record ("S " + toHex (message.GetData (0), message.GetLength()));
    }

    void ReceiveSysExMessage (CWQVMidi*, const CWQVMidiMessage& message) override
    {
        const auto* bytes = message.GetData (0);
        const auto length = message.GetLength();

        if (length <= 16)
            record ("X " + toHex (bytes, length));
        else
            record ("X[" + std::to_string (length) + "] " + toHex (bytes, 1) + " .. " + toHex (bytes + length - 1, 1));
    }

    void ReceiveSysExData (CWQVMidi*, int count, const unsigned char*) override
    {
        record ("D " + std::to_string (count));
    }

    void SendComplete (CWQVMidi*, int length) override
    {
        record ("C " + std::to_string (length));
    }

    // Waits (with a generous bound) until the line has been recorded, and
    // returns every line before it, dropping it and them.
    std::vector<std::string> takeUntil (const std::string& line)
    {
        std::unique_lock<std::mutex> guard (lock);
        const bool seen = recorded.wait_for (guard, std::chrono::seconds (20), [&]
        {
            return std::find (lines.begin(), lines.end(), line) != lines.end();
        });

        EXPECT_TRUE (seen) << "never recorded: " << line;

        if (! seen)
            return std::exchange (lines, {});

        const auto found = std::find (lines.begin(), lines.end(), line);
        std::vector<std::string> before (lines.begin(), found);
        lines.erase (lines.begin(), found + 1);
        return before;
    }

    std::vector<std::string> getLines()
    {
        std::lock_guard<std::mutex> guard (lock);
        return lines;
    }

private:
    void record (std::string line)
    {
        {
            std::lock_guard<std::mutex> guard (lock);
            lines.push_back (std::move (line));
        }

        recorded.notify_all();
    }

    std::mutex lock;
    std::condition_variable recorded;
    std::vector<std::string> lines;
};

inline int findMidiInId (const juce::String& name)
{
    for (int id = 0; id < (int) platform::midiInGetNumDevs(); ++id)
        if (CWQVMidi::GetMidiInDeviceName (id) == name)
            return id;

    return -1;
}

inline int findMidiOutId (const juce::String& name)
{
    for (int id = 0; id < (int) platform::midiOutGetNumDevs(); ++id)
        if (CWQVMidi::GetMidiOutDeviceName (id) == name)
            return id;

    return -1;
}

// A SysEx message of the given length: F0, a 7-bit pattern that starts at
// seed, F7.
inline std::vector<unsigned char> makeSysEx (size_t length, unsigned char seed = 0)
{
    std::vector<unsigned char> bytes (length);

    for (size_t i = 0; i < length; ++i)
        bytes[i] = (unsigned char) ((seed + i) & 0x7F);

    bytes.front() = 0xF0;
    bytes.back() = 0xF7;
    return bytes;
}
}
