/*
 * Reads the rewarded-video counter from the store at start and exposes the component's fields to
 * scenes.
 */
#include "advertising/VideoTasks.h"

#include "core/Store.h"

void VideoTasks::start() {
  Vennik::Store store = Vennik::Store::of(engine());
  // This must come before get, so that the key exists when it is read.
  store.initialise(Vennik::keys::AdsCounter);
  counterValue = store.get(Vennik::keys::AdsCounter);
}

void VideoTasks::describe(platform::TypeBuilder<VideoTasks>& t) {
  t.field("watchVideoObj", &VideoTasks::watchVideoObj).field("watchBtn", &VideoTasks::watchBtn);
  t.field("rewardTxt", &VideoTasks::rewardTxt).field("counterValue", &VideoTasks::counterValue);
  t.field("currentTask", &VideoTasks::currentTask).op("WatchVideo", &VideoTasks::WatchVideo);
}
