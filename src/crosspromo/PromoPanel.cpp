#include "crosspromo/PromoPanel.h"

#include "crosspromo/crosspromo.h"
#include "crosspromo/crosspromoHelper.h"
#include "platform/app/AppServices.h"
#include "platform/ui/Image.h"
#include "platform/web/UrlCoding.h"

using namespace platform;

void PromoPanelBase::close() { engine().destroy(&gameObject()); }

void PromoPanelBase::setKids(bool status) {
  Transform& root = transform();
  for (int i = 0; i < root.childCount(); ++i)
    if (Transform* child = root.child(i)) child->gameObject().setActive(status);
}

std::string PromoPanelBase::selfPromoAddress() const {
  const auto* app = engine().service<app::AppServices>();
  return crosspromoHelper::Api + "/selfPromo/" + web::urlEncode(app ? app->packageName() : std::string());
}

std::string PromoPanelBase::splashAddress() const {
  const auto* app = engine().service<app::AppServices>();
  return crosspromoHelper::Api + "/scrape/" + web::urlEncode(app ? app->packageName() : std::string());
}

std::string PromoPanelBase::bannerAddress() { return crosspromoHelper::Api + "/scrape/data"; }

web::WebRequest PromoPanelBase::send(const std::string& address, web::ReplyKind kind) {
  auto* web = engine().service<web::WebSystem>();
  return web ? web->get(address, kind) : web::WebRequest();
}

Routine PromoPanelBase::showbuttonimage() {
  // 1. Ask for the record's picture (an address that is not http(s) is not fetched).
  web::WebRequest request = send(pictureAddress(), web::ReplyKind::Picture);
  // 2. Wait until it completes.
  co_await request;
  // 3. The picture as a texture, a sprite of all of it with its pivot at the corner, on the
  //    button; a failed download leaves the picture the scene gave it.
  if (request.reply().ok) {
    setPicture(request.takePicture());
  } else if (request.reply().status >= 200 && request.reply().status <= 299) {
    engine().log().warn("cross-promotion: " + gameObject().name() + ": " + request.reply().error);
  }
  // 4. Let the download go (its handle does so too when the routine ends any other way).
  request.release();
}

void PromoPanelBase::setPicture(render::Image picture) {
  ui::Button* button = pictureButton();
  ui::Image* image = button ? button->image() : nullptr;
  if (!image) return;
  auto texture = ui::Texture::create(std::move(picture));
  const ui::ScreenRect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  image->setPicture(ui::Sprite::Create(std::move(texture), whole, {0, 0}));
}

void PromoPanelBase::sendBridgeEvent(const std::string& name) { crosspromo().LogEvent(engine(), name); }
