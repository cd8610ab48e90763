#pragma once
// libasound prints its complaints (eight lines when there is no sound card) straight to the
// terminal; this hands them to the engine's log as notes instead. libasound is looked up at run
// time, so a machine without it still plays, only without this.

namespace pk {

/// Installs libasound's error handler once (later calls do nothing); its lines read
/// "ALSA lib FILE:LINE:(FUNCTION) MESSAGE[: REASON]", as libasound prints them. False when
/// libasound, or its handler call, is not there.
bool routeAlsaMessagesToLog();

} // namespace pk
