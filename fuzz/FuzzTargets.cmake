# The fuzz targets as name:entry-source, shared by the fuzz build and the replay tests.
set(HUECAST_FUZZ_TARGETS
    image:ImageFuzz.cpp
    command_line:CommandLineFuzz.cpp
    sequence_pattern:SequencePatternFuzz.cpp
    stdin_frame:StdinFrameFuzz.cpp)
