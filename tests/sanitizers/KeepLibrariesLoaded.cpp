// Linked into every executable of a sanitizer build, and only there.
//
// Mesa unloads its driver when the last GL context goes, so the allocations it keeps for the
// life of the process are reported at exit against an unknown module, and no suppression can
// name them. Keeping every shared library loaded until exit lets the suppressions in
// lsan.supp match Mesa's own leaks by library name, while a leak of ours still fails.
extern "C" int dlclose(void*) { return 0; }
