#pragma once

namespace zarnet_application
{
// Ends the message loop, also when called right after a nested modal loop
// has returned.
void quitApplication();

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
