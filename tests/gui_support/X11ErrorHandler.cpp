#include <X11/Xlib.h>
#include <dlfcn.h>

namespace
{
// A bare X server (Xvfb without a window manager) lacks atoms such as
// WM_PROTOCOLS, and JUCE's window set-up then gets harmless X errors. JUCE
// installs its own ignoring handler only while it runs as a standalone
// application, and puts the previous one back when its display closes;
// without this one Xlib's default handler would end the test process.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// Installed before main(), so before JUCE opens the display. The handle is
// never closed: Xlib stays loaded after JUCE unloads its own handle, so the
// caches Xlib keeps in its globals stay reachable for LeakSanitizer instead of
// turning into leaks from an unloaded module.
const bool xErrorHandlerInstalled = []
{
    using SetErrorHandler = XErrorHandler (*) (XErrorHandler);

    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL))
        if (auto* setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
            return setErrorHandler (ignoreXError), true;

    return false;
}();
}
