#pragma once
// `plonkit --replay-worker`: the score service's replayer. Started once, it answers requests on
// its standard input (a socket) with a headless run each, in a child forked for that run alone and
// held to the request's limits, so that a run costs no program start and a crash or hang of one
// ends only its child.

#include <string>

/// Serves requests until the service closes the socket; the worker's exit status. `endProcess` as
/// for runProgram: false lets each run tear down (and sanitizers check) before its child exits.
int serveReplays(const std::string& resourceRoot, bool endProcess);
