// A shared library that the tests' stand-in network backend needs and that is never on
// the library search path: the backend's load fails as it does where Qt Network is missing.
extern "C" __attribute__((visibility("default"))) int temvane_absent_library_answer()
{
    return 42;
}
