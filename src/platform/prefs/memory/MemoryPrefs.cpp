/*
 * Answers each storage hook with success at once, so no write here can fail.
 */
#include "platform/prefs/memory/MemoryPrefs.h"

namespace platform::prefs {

bool MemoryPrefs::storeValue(const std::string&, const Value&) { return true; }

bool MemoryPrefs::eraseAllValues() { return true; }

bool MemoryPrefs::flushToStorage() { return true; }

}  // namespace platform::prefs
