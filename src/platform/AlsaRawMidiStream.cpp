/*
 * Wraps an ALSA raw MIDI output handle. open makes a non-blocking stream, write hands bytes
 * straight to alsa-lib, and waitUntilWritable polls the handle's descriptors together with a
 * cancel descriptor, so a writer can wait for buffer room and still be cancelled. The remaining
 * calls drop queued output and read or set buffer parameters through a temporary params object
 * that is freed on every path.
 */
#include "platform/AlsaRawMidiStream.h"

#include <alsa/asoundlib.h>
#include <poll.h>

#include <cerrno>
#include <vector>

namespace platform
{
std::unique_ptr<AlsaRawMidiStream> AlsaRawMidiStream::open (const RawMidiAddress& address)
{
    // The input handle pointer passed to the open is null, so only the output side is opened.
    snd_rawmidi_t* handle = nullptr;

    // Without NONBLOCK the open of a busy substream would wait for it.
    if (snd_rawmidi_open (nullptr, &handle, address.getDeviceName().toRawUTF8(), SND_RAWMIDI_NONBLOCK) < 0)
        return nullptr;

    return std::unique_ptr<AlsaRawMidiStream> (new AlsaRawMidiStream (handle));
}

AlsaRawMidiStream::AlsaRawMidiStream (snd_rawmidi_t* handleToUse) : handle (handleToUse)
{
}

AlsaRawMidiStream::~AlsaRawMidiStream()
{
    snd_rawmidi_close (handle);
}

long AlsaRawMidiStream::write (const std::uint8_t* bytes, std::size_t size)
{
    return (long) snd_rawmidi_write (handle, bytes, size);
}

int AlsaRawMidiStream::waitUntilWritable (const CancelEvent& cancel)
{
    const int count = snd_rawmidi_poll_descriptors_count (handle);

    if (count <= 0)
        return -ENODEV;

    // One slot after the ALSA descriptors holds the cancel event.
    std::vector<pollfd> descriptors ((size_t) count + 1);

    if (snd_rawmidi_poll_descriptors (handle, descriptors.data(), (unsigned int) count) != count)
        return -ENODEV;

    // A negative descriptor (no eventfd) is skipped by poll.
    descriptors.back() = { cancel.getDescriptor(), POLLIN, 0 };

    const int ready = ::poll (descriptors.data(), descriptors.size(), waitLimitMilliseconds);

    if (ready < 0)
        return errno == EINTR ? 0 : -errno;

    unsigned short events = 0;

    // Zero covers ready, timed out and cancelled alike, because only the ALSA descriptors' events
    // are examined.
    if (ready == 0 || snd_rawmidi_poll_descriptors_revents (handle, descriptors.data(), (unsigned int) count, &events) < 0)
        return 0;

    // An unplugged card answers every poll with an error.
    return (events & (POLLERR | POLLHUP | POLLNVAL)) != 0 ? -ENODEV : 0;
}

void AlsaRawMidiStream::discardPending()
{
    snd_rawmidi_drop (handle);
}

std::size_t AlsaRawMidiStream::getBufferSize()
{
    snd_rawmidi_params_t* params = nullptr;

    if (snd_rawmidi_params_malloc (&params) < 0)
        return 0;

    std::size_t size = 0;

    // Size stays 0 when the current parameters cannot be read, the same as a failed allocation.
    if (snd_rawmidi_params_current (handle, params) >= 0)
        size = snd_rawmidi_params_get_buffer_size (params);

    snd_rawmidi_params_free (params);
    return size;
}

bool AlsaRawMidiStream::setAvailMin (std::size_t bytes)
{
    snd_rawmidi_params_t* params = nullptr;

    if (snd_rawmidi_params_malloc (&params) < 0)
        return false;

    // The chain stops at the first failing call, and params is freed either way.
    const bool set = snd_rawmidi_params_current (handle, params) >= 0
                  && snd_rawmidi_params_set_avail_min (handle, params, bytes) >= 0
                  && snd_rawmidi_params (handle, params) >= 0;

    snd_rawmidi_params_free (params);
    return set;
}
}
