#pragma once
// The cross-promotion banner: the banner record, asked for without this game's package. It
// downloads no picture; it shows whatever the scene gives it.
#include <cstdint>
#include <string>

#include "crosspromo/PromoPanel.h"

namespace crosspromobanner_records {
// The banner's own record, with the splash record's fields; only the package is read.
class AdModel {
 public:
  std::string pakagenname;
  std::string url;
  int32_t bit = 0;

  static void describeRecord(platform::RecordFields<AdModel>& f) {
    f.field("pakagenname", &AdModel::pakagenname).field("url", &AdModel::url).field("bit", &AdModel::bit);
  }
};
}  // namespace crosspromobanner_records

class crosspromobanner : public PromoPanel<crosspromobanner_records::AdModel> {
 public:
  using AdModel = crosspromobanner_records::AdModel;

  void BannerClick();

  static void describe(platform::TypeBuilder<crosspromobanner>& t);

 protected:
  std::string recordAddress() const override { return bannerAddress(); }
  bool fetchesPicture() const override { return false; }
};
