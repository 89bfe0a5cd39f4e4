/*
 * Backs one open output handle. Callers queue items under the lock, and the sending thread,
 * started in the constructor, takes them in order, sends each through the connection and posts
 * finished headers back. Short messages wait for their own ticket, while long ones return once
 * queued. The failed flag never clears, and close() abandons the queue, cancels a running send and
 * joins the thread.
 */
#include "platform/MidiOutDriver.h"

#include "platform/MidiHeaderFlags.h"

namespace platform
{
namespace
{
// Byte counts by status: 0xC5 gives 2, 0xF8 gives 1, and 0x90 or any status not listed gives 3.
int getShortMessageLength (std::uint8_t status)
{
    if ((status >= 0xC0 && status <= 0xDF) || status == 0xF1 || status == 0xF3)
        return 2;

    if (status >= 0xF6 || status == 0xF4 || status == 0xF5)
        return 1;

    return 3;
}
}

MidiOutDriver::MidiOutDriver (ThreadId callbackThreadToUse, UINT_PTR handleToUse, std::unique_ptr<MidiOutputConnection> connectionToUse)
    : callbackThread (callbackThreadToUse),
      handle (handleToUse),
      connection (std::move (connectionToUse)),
      sender ([this] { run(); })
{
}

MidiOutDriver::~MidiOutDriver()
{
    close();
}

MMRESULT MidiOutDriver::shortMessage (std::uint32_t message)
{
    std::unique_lock<std::mutex> guard (lock);

    if (stopping)
        return MMSYSERR_INVALHANDLE;

    if (failed)
        return MMSYSERR_NODRIVER;

    items.push_back ({ message, nullptr });
    // Items leave in order, so itemsSent reaching this ticket means this message is done: with 5
    // items queued before it, the ticket is 6.
    const auto ticket = ++itemsQueued;
    itemAdded.notify_one();

    itemSent.wait (guard, [this, ticket] { return stopping || itemsSent >= ticket; });

    // Closing abandoned the message before it went out.
    if (itemsSent < ticket)
        return MMSYSERR_INVALHANDLE;

    return failed ? MMSYSERR_NODRIVER : MMSYSERR_NOERROR;
}

MMRESULT MidiOutDriver::prepareHeader (MIDIHDR* header)
{
    std::lock_guard<std::mutex> guard (lock);
    return prepareMidiHeader (header);
}

MMRESULT MidiOutDriver::unprepareHeader (MIDIHDR* header)
{
    std::lock_guard<std::mutex> guard (lock);
    return unprepareMidiHeader (header);
}

MMRESULT MidiOutDriver::longMessage (MIDIHDR* header)
{
    if (header == nullptr)
        return MMSYSERR_INVALPARAM;

    {
        std::lock_guard<std::mutex> guard (lock);

        if ((header->dwFlags & MHDR_PREPARED) == 0)
            return MIDIERR_UNPREPARED;

        if (stopping)
            return MMSYSERR_INVALHANDLE;

        if (failed)
            return MMSYSERR_NODRIVER;

        markMidiHeaderQueued (*header);
        items.push_back ({ 0, header });
        // Long messages are counted too, which keeps tickets in step with queue positions.
        ++itemsQueued;
    }

    itemAdded.notify_one();
    return MMSYSERR_NOERROR;
}

void MidiOutDriver::close()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        stopping = true;
        items.clear();
    }

    // The send is cancelled so that a long send in progress gives up and the join below can
    // return.
    connection->cancel();
    itemAdded.notify_one();
    itemSent.notify_all();

    if (sender.joinable())
        sender.join();
}

void MidiOutDriver::run()
{
    for (;;)
    {
        Item item;
        bool failedBefore = false;

        {
            std::unique_lock<std::mutex> guard (lock);
            itemAdded.wait (guard, [this] { return stopping || ! items.empty(); });

            if (stopping)
                return;

            item = items.front();
            items.pop_front();
            failedBefore = failed;
        }

        // What was queued behind a message that could not be sent is not
        // sent either: it would reach the device without what came before.
        const bool sent = ! failedBefore && send (item);

        {
            std::lock_guard<std::mutex> guard (lock);
            failed = failed || ! sent;
            // Skipped and failed items count as well, so every waiting short message wakes.
            ++itemsSent;

            // Once closing has begun the header belongs to the program again.
            if (item.header != nullptr && ! stopping)
                finishHeader (*item.header, sent);
        }

        itemSent.notify_all();
    }
}

bool MidiOutDriver::send (const Item& item)
{
    if (item.header == nullptr)
    {
        // The message is unpacked lowest byte first: 0x643C90 gives 90 3C 64.
        const std::uint8_t bytes[] = { (std::uint8_t) item.shortMessage,
                                       (std::uint8_t) (item.shortMessage >> 8),
                                       (std::uint8_t) (item.shortMessage >> 16) };
        return connection->sendShortMessage (bytes, getShortMessageLength (bytes[0]));
    }

    // The whole dwBufferLength is sent.
    return connection->sendSysEx (reinterpret_cast<const std::uint8_t*> (item.header->lpData),
                                  (int) item.header->dwBufferLength);
}

void MidiOutDriver::finishHeader (MIDIHDR& header, bool sent)
{
    // An unsent header leaves the queue without MHDR_DONE and is posted as MM_MOM_FAILED.
    if (sent)
        markMidiHeaderDone (header);
    else
        header.dwFlags &= ~MHDR_INQUEUE;

    PostThreadMessageW (callbackThread, sent ? MM_MOM_DONE : MM_MOM_FAILED, handle, reinterpret_cast<std::intptr_t> (&header));
}
}
