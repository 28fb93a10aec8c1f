/*
 * Answers each class look-up with null, keeping a set of logged paths so that repeated look-ups
 * stay quiet.
 */
#include "platform/app/android/DesktopAndroidBridge.h"

#include "platform/engine/Log.h"

namespace platform::app {

AndroidClass* DesktopAndroidBridge::findClass(const std::string& classPath) {
  if (reported_.insert(classPath).second)
    log_.debug("android bridge: no class " + classPath + " on this device; its calls do nothing");
  return nullptr;
}

}  // namespace platform::app
