/*
 * Registers bottleModel by name, the only field this component describes.
 */
#include "weapons/BottleController.h"

void BottleController::describe(platform::TypeBuilder<BottleController>& t) {
  t.field("bottleModel", &BottleController::bottleModel);
}
