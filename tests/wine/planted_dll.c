// A stand-in for a DLL someone dropped beside puchimeran.exe under the name of one the game loads
// by bare name or imports: when loaded, it leaves a marker file (MARKER) in the working folder.
#include <windows.h>

#ifndef MARKER
#define MARKER "planted-dll-loaded.txt"
#endif

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    HANDLE file =
        CreateFileA(MARKER, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  return TRUE;
}
