// huecast: probe and convert images for a parent application.
#include "cli/Entry.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int status = huecast::runMain(argc, argv);
#ifdef HUECAST_SANITIZED
    // The sanitizers report (and set the status) at exit.
    return status;
#else
    // Everything the run writes is written and flushed by now. Ending here skips the teardown of
    // the hundred-odd libraries OpenImageIO loads (their destructors, its pool's join), which
    // costs time and must not print anything anyway.
    std::fflush(nullptr);
    std::_Exit(status);
#endif
}
