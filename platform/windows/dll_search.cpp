// Where Windows looks for the DLLs the program loads by bare name. SDL loads opengl32, xinput1_4,
// dsound and others with LoadLibrary("name.dll"), and Windows' default search looks in the
// program's folder and the working folder before the system folder: a DLL of such a name dropped
// beside puchimeran.exe (say, into a downloads folder the zip was unpacked into) would run inside
// the game. The search is restricted to the system folder before anything else runs: the program
// ships no DLLs of its own, so nothing it needs is lost. Linked into the Windows program only.
#include <windows.h>

#include <cstdio>

namespace {

// Priority 101 runs before every static initialiser without one (the logs open in one of those),
// and so before SDL exists.
__attribute__((constructor(101))) void RestrictDllSearch() {
  if (!SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    // Only a Windows older than the game supports lacks it; the game still runs, so say so on
    // standard error (a console or a redirect shows it) and go on.
    std::fprintf(
        stderr,
        "puchimeran: the DLL search could not be restricted to the system folder (error %lu)\n",
        GetLastError());
  }
}

}  // namespace
