// Read by LeakSanitizer before the environment's LSAN_OPTIONS, in every test
// program. System libraries are built without frame pointers, so the fast
// unwinder stops at their first frame and a suppression could only name a
// whole library. With full unwinding the leak stacks reach the exported
// function that was called (see lsan.supp) and on into our own code.
extern "C" const char* __lsan_default_options()
{
    return "fast_unwind_on_malloc=0";
}
