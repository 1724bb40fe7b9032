// The end of a run once its window has closed.
// Deliberately not: ending a run that failed (those end with their own line, at once).
#include "platform/process/ProcessEnd.h"

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

void EndRun(int status)
{
    // The GL driver's renderer threads outlive the last context, and the exit
    // handlers unload the driver's library while they may still wake: Mesa
    // 25's software renderer crashed there now and then, after the window had
    // closed. Nothing the program holds needs an exit handler.
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // The leak check the sanitizer would have made at exit.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}
