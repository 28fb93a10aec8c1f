#pragma once
// What the four cross-promotion panels share. A panel is a component on the root of its
// panel; the root's direct children are what shows. It starts hidden, fetches one record
// from the cross-promotion server, reveals its children when the record has arrived, then
// downloads the record's picture into its button. Nothing is retried; a panel whose record
// never comes stays hidden for the life of its scene. Closing the panel (or leaving the
// scene) drops its requests with it.
#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/web/JsonRecord.h"
#include "platform/web/WebSystem.h"

class PromoPanelBase : public platform::Component {
 public:
  // Destroys the panel (for a close button).
  void close();
  // The picture fetch: the record's picture becomes the picture of the panel's button.
  platform::Routine showbuttonimage();

 protected:
  // Sets each direct child of the panel's root active or inactive; grandchildren and the
  // root itself are left alone.
  void setKids(bool status);
  // The endpoints, for this game's own package.
  std::string selfPromoAddress() const;
  std::string splashAddress() const;
  static std::string bannerAddress();

  // A GET through the engine's web layer; without one the request has failed already.
  platform::web::WebRequest send(const std::string& address, platform::web::ReplyKind kind);
  // The reply read as a record; false for a failed request or an unreadable reply (the
  // latter logged, for whoever runs the server).
  template <class Record>
  bool readReply(const platform::web::WebRequest& request, Record& out);

  virtual platform::ui::Button* pictureButton() const { return nullptr; }
  virtual std::string pictureAddress() const { return {}; }

  // A bridge event, through a new custom-ads bridge object.
  void sendBridgeEvent(const std::string& name);

 private:
  void setPicture(platform::render::Image picture);
};

template <class Record>
class PromoPanel : public PromoPanelBase {
 public:
  std::optional<Record> model;  // none until the fetch completes

  void start() override {
    setKids(false);
    startRoutine(LoadPost(), "LoadPost");
  }

  // The record fetch.
  platform::Routine LoadPost() {
    // 1. The endpoint for this kind of panel, logged where the kind says, then sent.
    const std::string address = recordAddress();
    if (logsAddress()) engine().log().debug(address);
    platform::web::WebRequest request = send(address, platform::web::ReplyKind::Text);
    // 2. Wait until it completes.
    co_await request;
    // 3. A new record from the reply; without one the panel stays hidden.
    Record record;
    if (!readReply(request, record)) co_return;
    model = std::move(record);
    // 4. The picture on a routine of its own.
    if (fetchesPicture()) startRoutine(showbuttonimage(), "showbuttonimage");
    // 5. Reveal the panel now, without waiting for the picture.
    setKids(true);
  }

 protected:
  virtual std::string recordAddress() const = 0;
  virtual bool logsAddress() const { return false; }
  virtual bool fetchesPicture() const { return true; }
};

// Each panel offers its record (read-only to scripts), the click, close and its two routines
// by name.
template <class Panel>
void describePromoPanel(platform::TypeBuilder<Panel>& t) {
  t.field("model", &Panel::model).op("BannerClick", &Panel::BannerClick).op("close", &Panel::close);
  t.routine("LoadPost", &Panel::LoadPost).routine("showbuttonimage", &Panel::showbuttonimage);
}

template <class Record>
bool PromoPanelBase::readReply(const platform::web::WebRequest& request, Record& out) {
  const platform::web::WebReply& reply = request.reply();
  if (!reply.ok) return false;  // no server, or none that answers in time: no promotion
  const std::string error = platform::web::readJsonRecord(reply.text, out);
  if (!error.empty()) engine().log().warn("cross-promotion: " + gameObject().name() + ": " + error);
  return error.empty();
}
