// The process entry: runs one command and turns every failure into one error line.
#pragma once

namespace huecast {

int runMain(int argc, const char* const* argv);

} // namespace huecast
