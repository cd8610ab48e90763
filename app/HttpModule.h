#pragma once
// The score sender speaks HTTP through cpp-httplib and OpenSSL, megabytes of libraries that most
// runs never use: it lives in plonkit-http.so beside the program, loaded at the first send.

#include "ScoreClient.h"

/// What the module hands the program.
struct HttpModuleEntry {
    decltype(&::postReplay) post;
};

extern "C" const HttpModuleEntry PLONKIT_HTTP_MODULE;
