/*
 * Exports postReplay's address under the unmangled name the loader looks up.
 */
#include "HttpModule.h"

extern "C" const HttpModuleEntry PLONKIT_HTTP_MODULE = {&postReplay};
