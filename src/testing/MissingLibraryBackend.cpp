// A network backend that cannot be loaded: it needs AbsentLibrary's library, which is
// nowhere the loader looks.
extern "C" int temvane_absent_library_answer();

extern "C" __attribute__((visibility("default"))) int temvane_missing_library_backend_answer()
{
    return temvane_absent_library_answer();
}
