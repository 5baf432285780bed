// Removal of the temporary output on failure, on destruction and on termination signals.
#include "convert/PendingFile.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <system_error>
#include <unistd.h>

namespace huecast {

namespace {

// What the signal handler may touch: a fixed buffer and a flag.
std::array<char, PATH_MAX> signalPath{};
// The handler trusts the buffer only while this is 1, which it becomes after the whole path and
// its NUL are in place.
volatile std::sig_atomic_t signalPathSet = 0;

// Calls only functions a signal handler may call, so there is no allocation, lock or
// std::filesystem here.
extern "C" void removePendingAndDie(int signalNumber) {
    if (signalPathSet)
        unlink(signalPath.data());
    // With the default action back, the raised signal ends the process as a death by signal, which
    // is what a waiting parent sees. The signal is blocked while its handler runs, so it takes
    // effect on return.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installHandlersOnce() {
    static const bool installed = [] {
        for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
            struct sigaction current {};
            // A signal the parent chose to ignore stays ignored.
            if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
                struct sigaction action {};
                action.sa_handler = removePendingAndDie;
                sigemptyset(&action.sa_mask);
                sigaction(signalNumber, &action, nullptr);
            }
        }
        return true;
    }();
    (void)installed;
}

void registerForSignals(const std::filesystem::path& path) {
    const std::string& text = path.native();
    // Lowered before the buffer changes and raised after, so a signal in between finds no path
    // instead of a mix of two. The fences keep the compiler from moving the copy across the flag.
    signalPathSet = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // The NUL needs a place too, so a path of exactly PATH_MAX characters is already too long; it
    // stays unregistered and only the destructor removes it.
    if (text.size() >= signalPath.size())
        return;
    std::memcpy(signalPath.data(), text.c_str(), text.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    signalPathSet = 1;
}

void unregisterForSignals() { signalPathSet = 0; }

} // namespace

PendingFile::PendingFile(std::filesystem::path path) : path_(std::move(path)) {
    installHandlersOnce();
    registerForSignals(path_);
}

PendingFile::~PendingFile() {
    unregisterForSignals();
    if (pending_) {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing; a file that was never
        // created is no error.
        std::filesystem::remove(path_, ignored);
    }
}

bool PendingFile::moveTo(const std::filesystem::path& finalPath) {
    std::error_code error;
    std::filesystem::rename(path_, finalPath, error);
    // pending_ stays true here, so the destructor removes the file.
    if (error)
        return false;
    // Comes after the rename: unregistering first would let a signal in between leave the
    // temporary file behind.
    unregisterForSignals();
    pending_ = false;
    return true;
}

} // namespace huecast
