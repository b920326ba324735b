/*
 * Gives marked symbols default visibility when V2GRAF_BUILD is defined; otherwise the macro is
 * empty.
 */
#pragma once
#if defined(V2GRAF_BUILD)
#define V2GRAF_API __attribute__((visibility("default")))
#else
#define V2GRAF_API
#endif
