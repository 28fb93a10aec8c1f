/*
 * Asks the application services to quit where the engine has them, and otherwise sends the quit
 * request to the engine itself.
 */
#pragma once
// Ends the application from a control.
#include "platform/app/AppServices.h"
#include "platform/engine/Engine.h"

class closedemo : public platform::Component {
 public:
  void CloseDemo() {
    if (auto* app = engine().service<platform::app::AppServices>()) {
      app->quit();
    } else {
      engine().requestQuit();
    }
  }

  static void describe(platform::TypeBuilder<closedemo>& t) { t.op("CloseDemo", &closedemo::CloseDemo); }
};
