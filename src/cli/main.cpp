// huecast: probe and convert images for a parent application.
#include "cli/Entry.h"

int main(int argc, char** argv) { return huecast::runMain(argc, argv); }
