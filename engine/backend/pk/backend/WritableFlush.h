#pragma once
// What "flush the writable directory" does on this platform. The game writes its saved files with
// plain file calls into FileUtils' writable directory, then calls FileUtils::flushWritablePath; a
// platform whose files are not durable once closed (a browser's in-memory file system backed by
// IndexedDB) installs the copy here. Without one, flushing does nothing.

#include <functional>

namespace pk {

/// Replaces the flush (empty: none). The flush may be called from any thread, one call at a time,
/// and must not call flushWritablePath itself.
void setWritableFlush(std::function<void()> flush);

} // namespace pk
