#pragma once

namespace zarnet_application
{
// Ends the message loop.
void quitApplication();

// The quit path of the menu command and of the window's close button: asks
// before unsent changes are discarded, then quits unless the user declined
// or a port scan runs. The question comes first, so a Yes while a scan runs
// stays in the program. True when it quits.
bool quitIfConfirmed();

// True while quitIfConfirmed's question is up.
bool isQuitQuestionUp();

// True once quitApplication() has been called.
bool isQuitUnderWay();

// While one exists, quitApplication() only counts its calls, so that a test
// can see at once whether a quit was asked for while its message loop keeps
// running. One at a time.
class QuitRequestRecorder
{
public:
    QuitRequestRecorder();
    ~QuitRequestRecorder();

    int getNumQuitRequests() const { return numQuitRequests; }

private:
    friend void quitApplication();

    int numQuitRequests = 0;

    QuitRequestRecorder (const QuitRequestRecorder&) = delete;
    QuitRequestRecorder& operator= (const QuitRequestRecorder&) = delete;
};
}
