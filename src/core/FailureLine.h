/* The error line huecast writes for a failure, joined from string literals by the compiler so
 * that the line exists whole before anything goes wrong; C and C++ alike. */
#ifndef HUECAST_CORE_FAILURE_LINE_H
#define HUECAST_CORE_FAILURE_LINE_H

/* Codes and messages hold no quote, backslash or control character: the line needs no escaping. */
#define HUECAST_FAILURE_LINE(code, message) "{\"code\":\"" code "\",\"message\":\"" message "\"}\n"

#endif
