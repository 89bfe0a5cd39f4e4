/*
 * Drops files on a window the way a file manager does, over a second X connection of its own.
 * `dropFilesOnWindow` opens the display, builds a `text/uri-list` from the files and hands both to
 * a `DropSource`. `DropSource` makes an unmapped 1x1 window, takes the XdndSelection with it and
 * sends XdndEnter. It then answers the target's SelectionRequest with the list, sends XdndPosition
 * only once the data has been given, and sends XdndDrop on the XdndStatus that follows. It reports
 * success on XdndFinished, or failure at the deadline. `DropSource` only borrows the Display; the
 * `unique_ptr` that owns it must outlive it.
 */
#include "gui_support/XdndDrop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <poll.h>

namespace pelto_gui_test
{
namespace
{
// Deleter for the `unique_ptr`, so the connection is closed on every return from
// `dropFilesOnWindow`, the early false included.
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

// The version the drop is announced with: the lowest that JUCE reads.
constexpr long xdndVersion = 3;

// Plays the source side of one drag over the borrowed connection; one instance serves one `drop`
// call.
class DropSource
{
public:
    // The source window is never mapped. It serves only as the XID named in each message's first
    // long and as the selection owner.
    DropSource (Display& displayToUse, Window targetWindow)
        : display (displayToUse),
          target (targetWindow),
          source (XCreateSimpleWindow (&display, DefaultRootWindow (&display), 0, 0, 1, 1, 0, 0, 0)),
          uriList (atom ("text/uri-list"))
    {
    }

    // Runs before the connection closes, because `source` in `dropFilesOnWindow` is declared after
    // the `unique_ptr` that owns the display.
    ~DropSource() { XDestroyWindow (&display, source); }

    // Succeeds only when XdndFinished arrives before `boundMilliseconds` have passed on the
    // millisecond counter; events and sends all go through this connection.
    bool drop (juce::Point<int> position, const std::string& uris, int boundMilliseconds)
    {
        // Owning XdndSelection first makes the target's request for the data arrive here as a
        // SelectionRequest.
        XSetSelectionOwner (&display, atom ("XdndSelection"), source, CurrentTime);
        send ("XdndEnter", { xdndVersion << 24, (long) uriList, None, None });

        enum class Step { entered, positioned, dropped };
        auto step = Step::entered;
        bool dataGiven = false;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) boundMilliseconds;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            // Xlib may already have read several events off the socket into its queue, and `poll`
            // would not wake for those, so the queue is drained before each wait.
            while (XPending (&display) > 0)
            {
                XEvent event;
                XNextEvent (&display, &event);

                if (event.type == SelectionRequest)
                {
                    // `giveData` is called before the `||` so that every request is answered.
                    // Written the other way round, once `dataGiven` was true, later requests would
                    // go without a reply.
                    dataGiven = giveData (event.xselectionrequest, uris) || dataGiven;
                }
                else if (event.type == ClientMessage && event.xclient.message_type == atom ("XdndStatus")
                         && step == Step::positioned)
                {
                    // Sent only after a status that follows the position, so an earlier status
                    // (for example one answering Enter) cannot trigger the drop.
                    send ("XdndDrop", { 0, CurrentTime, 0, 0 });
                    step = Step::dropped;
                }
                else if (event.type == ClientMessage && event.xclient.message_type == atom ("XdndFinished"))
                {
                    // Ends the drag on any XdndFinished, whatever step has been reached.
                    return true;
                }
            }

            // JUCE asks for the data on the first message; the position
            // goes once it has it, so that the drop lands where asked.
            if (step == Step::entered && dataGiven)
            {
                // X goes in the high 16 bits and Y in the low 16. For example, (100, 200) becomes
                // `(100 << 16) | 200` = `0x006400C8`.
                send ("XdndPosition", { 0, ((long) position.x << 16) | position.y, CurrentTime, (long) atom ("XdndActionCopy") });
                step = Step::positioned;
            }

            // Waits at most 50 ms for the socket to become readable, so the deadline check at the
            // loop head runs at least every 50 ms or so.
            pollfd connection { ConnectionNumber (&display), POLLIN, 0 };
            poll (&connection, 1, 50);
        }

        return false;
    }

private:
    // Creates the atom if the server lacks it (`only_if_exists` is False).
    Atom atom (const char* name) const { return XInternAtom (&display, name, False); }

    // Up to four longs go into `l[1]`..`l[4]` after the source in `l[0]`. The empty event mask
    // sends the event to the client that made the target window.
    void send (const char* type, std::initializer_list<long> data)
    {
        XEvent event {};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atom (type);
        event.xclient.format = 32;
        event.xclient.data.l[0] = (long) source;
        std::copy (data.begin(), data.end(), event.xclient.data.l + 1);
        XSendEvent (&display, target, False, NoEventMask, &event);
        // Flushed at once, since the loop may next block in `poll` while the message still sits in
        // Xlib's output buffer.
        XFlush (&display);
    }

    // The file list for a request of it; any other type is refused.
    bool giveData (const XSelectionRequestEvent& request, const std::string& uris)
    {
        // A SelectionNotify with property None tells the requestor the conversion was refused. The
        // reply is sent in either case, so the target is never left waiting.
        XEvent reply {};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        const auto given = request.target == uriList;

        if (given)
        {
            // Written as 8-bit items, replacing whatever the property held, with exactly
            // `uris.size()` bytes and no terminator.
            XChangeProperty (&display, request.requestor, request.property, uriList, 8, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (uris.data()), (int) uris.size());
            reply.xselection.property = request.property;
        }

        XSendEvent (&display, request.requestor, False, NoEventMask, &reply);
        XFlush (&display);
        return given;
    }

    Display& display;
    const Window target;
    const Window source;
    const Atom uriList;
};
}

// `windowId` is parsed as a decimal integer into the Window XID. An empty file array still runs
// the whole exchange, with an empty list.
bool dropFilesOnWindow (const std::string& displayName, const juce::String& windowId,
                        juce::Point<int> screenPosition, const juce::Array<juce::File>& files,
                        int boundMilliseconds)
{
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (displayName.c_str()));

    if (display == nullptr)
        return false;

    std::string uris;

    for (const auto& file : files)
        uris += juce::URL (file).toString (false).toStdString() + "\r\n";

    DropSource source (*display, (Window) windowId.getLargeIntValue());
    return source.drop (screenPosition, uris, boundMilliseconds);
}
}
