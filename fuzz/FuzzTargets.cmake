# The fuzz targets as name:entry-source:layer, shared by the fuzz build and the replay tests; the
# layer is the library (huecast_<layer>) the entry source needs.
set(HUECAST_FUZZ_TARGETS
    image:ImageFuzz.cpp:probe
    command_line:CommandLineFuzz.cpp:cli
    sequence_pattern:SequencePatternFuzz.cpp:input
    stdin_frame:StdinFrameFuzz.cpp:input)
