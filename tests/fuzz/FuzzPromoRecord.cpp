// Cross-promotion records: a server's reply read as each of the three records the panels
// fetch, and as a record with a field of every plain kind. A reply is either refused with a
// reason and leaves the record alone, or read into a record that writes back out and reads
// in again unchanged; the package it names opens a store page only when it is a package
// identifier, and then one whose address carries nothing but the prefix and safe characters.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/AdMode_Icon.h"
#include "crosspromo/AdModel.h"
#include "crosspromo/StorePage.h"
#include "crosspromo/crosspromobanner.h"
#include "platform/web/JsonRecord.h"
#include "platform/web/UrlCoding.h"

namespace {

using namespace platform;

struct Part {
  std::string label;
  int count = 0;
  static void describeRecord(RecordFields<Part>& f) { f.field("label", &Part::label).field("count", &Part::count); }
};

struct Everything {
  int number = 0;
  float amount = 0;
  bool flag = false;
  std::string text;
  Vec3 place{0};
  Color tint{1};
  std::vector<int> numbers;
  std::vector<std::string> words;
  std::vector<Part> parts;
  std::optional<Part> extra;
  static void describeRecord(RecordFields<Everything>& f) {
    f.field("number", &Everything::number).field("amount", &Everything::amount).field("flag", &Everything::flag);
    f.field("text", &Everything::text).field("place", &Everything::place).field("tint", &Everything::tint);
    f.field("numbers", &Everything::numbers).field("words", &Everything::words).field("parts", &Everything::parts);
    f.field("extra", &Everything::extra);
  }
};

template <class R>
json written(const R& record) {
  json out = json::object();
  for (const auto& field : RecordFields<R>::get().fields) out[field.name] = field.write(record);
  return out;
}

void check(bool holds) {
  if (!holds) std::abort();
}

template <class R>
void readAs(const std::string& text, R& record) {
  const R before = record;
  const std::string error = web::readJsonRecord(text, record);
  if (!error.empty()) {
    check(written(record) == written(before));  // a refused reply changes nothing
    return;
  }
  const std::string again = written(record).dump();
  R copy{};
  check(web::readJsonRecord(again, copy).empty());
  check(written(copy).dump() == again);
}

void checkStorePage(const std::string& package) {
  const std::string prefix = "https://store.example/details?id=";
  const std::string address = storePageAddress(prefix, package);
  if (address.empty()) return;
  check(address.compare(0, prefix.size(), prefix) == 0);
  check(web::isWebAddress(address));
  for (std::size_t i = prefix.size(); i < address.size(); ++i) {
    const char c = address[i];
    check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  AdMode_Icon icon;
  icon.pakagenname = "com.kept.icon";
  readAs(text, icon);
  checkStorePage(icon.pakagenname);
  AdModel splash;
  readAs(text, splash);
  checkStorePage(splash.pakagenname);
  crosspromobanner::AdModel banner;
  readAs(text, banner);
  checkStorePage(banner.pakagenname);
  Everything everything;
  readAs(text, everything);
  return 0;
}
