/*
 * Marks the picked gun by storing 1 under that gun's own key; numbers outside 1 to 3 are ignored.
 */
#include "frontend/SelectGun.h"

#include "core/Store.h"

using namespace platform;
namespace keys = Vennik::keys;

void SelectGun::SelectGunButton(int any) {
  static constexpr const keys::IntKey* kGuns[] = {&keys::Gun1, &keys::Gun2, &keys::Gun3};
  if (any < 1 || any > 3) return;
  Vennik::Store::of(engine()).set(*kGuns[any - 1], 1);
  engine().log().debug("gun" + std::to_string(any) + " is selected");
}
