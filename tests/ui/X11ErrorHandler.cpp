#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{
// A bare X server (Xvfb without a window manager) lacks atoms such as
// WM_PROTOCOLS, and JUCE's window set-up then gets harmless X errors. A
// JUCE application ignores X errors; JUCE installs that handler only in a
// standalone application, so these tests install the same one, or Xlib's
// default handler would end the test process.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

const bool xErrorHandlerInstalled = []
{
    using SetErrorHandler = XErrorHandler (*) (XErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            return setErrorHandler (ignoreXError), true;

    return false;
}();
}
