// The weapon store on the shipped menu scene: its first opening, purchases through the buy
// buttons, refusals, and what owned items look like on the next visit.
#include "frontend/MenuFixture.h"
#include "frontend/StoreUIManager.h"

using namespace platform;
namespace keys = Vennik::keys;

namespace {

// Pointers, so a loop can hand the key objects themselves to the store. The order carries no
// meaning here, unlike the item list further down that is matched to BuyBtns by index.
const std::vector<const keys::IntKey*> kFlags = {&keys::MP5,        &keys::Shotgun,  &keys::M4Rifle,      &keys::AK47,
                                                 &keys::SniperRifle, &keys::Grenades, &keys::UnlockAllGuns};

// The fixture is built anew for each test, with its settings in memory, so a test starts with an
// empty store. Stored values have to be set before openStore, since the opening is what gives the
// first cash and decides which buttons show.
struct StoreTest : testing_support::MenuFixture {
  // Goes in as a player does, through the menu's own button, so that button must be tappable as
  // well. The reference belongs to the loaded scene: another call loads the menu again and leaves
  // an earlier reference stale.
  StoreUIManager& openStore() {
    loadMenu();
    frames(40);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // stand in a function that returns one. A missing controller throws instead, which ends the
    // test.
    EXPECT_EQ(tap("Canvas/MainMenu/Store"), "");
    frames(40);
    auto* s = engine.world().findObjectOfType<StoreUIManager>();
    if (!s) throw std::runtime_error("no store controller");
    return *s;
  }
  // Looks the button up by product id and returns its scene path, which tap and at accept. Both
  // find inactive objects too, so a hidden button still has a usable path.
  std::string buyButtonOf(const StoreUIManager& s, const std::string& id) {
    for (const Purchaseables& p : s.totalPurchaseables)
      if (p.ProductID == id) return p.buyLocalBtn->gameObject().path();
    throw std::runtime_error("no item " + id);
  }
};

TEST_F(StoreTest, TheFirstOpeningGivesFifteenAndCreatesTheSevenFlags) {
  loadMenu();
  frames(10);
  // Asks has and not get, since get reads 0 for a missing key just as for a stored zero.
  EXPECT_FALSE(store.has(keys::TotalCash)) << "nothing before the store opens";
  StoreUIManager& s = openStore();
  EXPECT_EQ(store.get(keys::TotalCash), 15);
  for (const keys::IntKey* k : kFlags) {
    // Both checks are needed: the flag must really have been written, and written as not owned.
    EXPECT_TRUE(store.has(*k)) << k->name;
    EXPECT_EQ(store.get(*k), 0) << k->name;
  }
  EXPECT_EQ(s.currentSubmenu, "GunStore");
  EXPECT_EQ(text("Canvas/Store/Guns/Cash"), "15");
  // Every item shows its name, description and price.
  ASSERT_EQ(s.totalPurchaseables.size(), 7u);
  for (const Purchaseables& p : s.totalPurchaseables) {
    SCOPED_TRACE(p.ProductID);
    EXPECT_EQ(p.nameTxt->text(), p.name);
    EXPECT_EQ(p.detaiksTxt->text(), p.details);
    EXPECT_EQ(p.localPriceTxt->text(), std::to_string(p.LocalValue));
    EXPECT_GT(p.LocalValue, 0);
  }
}

TEST_F(StoreTest, ABalanceFromACompletedLevelIsKeptWithoutTheGift) {
  // The key already exists when the store opens, so the 15 is not added: 25 stays 25 and does not
  // become 40.
  store.set(keys::TotalCash, 25);
  openStore();
  EXPECT_EQ(store.get(keys::TotalCash), 25);
}

TEST_F(StoreTest, PricesLetTheFirstGunFollowTwoLevelsAndTheLastMostOfTheMission) {
  StoreUIManager& s = openStore();
  int cheapest = INT32_MAX, dearest = 0;
  for (const Purchaseables& p : s.totalPurchaseables) {
    // Only single guns are measured. The unlock costs 500 and would break the upper bound of 255
    // below.
    if (p.ProductID == "grenades" || p.ProductID == "unlock_guns") continue;
    cheapest = std::min(cheapest, p.LocalValue);
    dearest = std::max(dearest, p.LocalValue);
  }
  // Rewards of the mission's levels in play order: 25, 40, 60, 80, 50, 70.
  EXPECT_GT(cheapest, 15 + 25) << "not after one level";
  // The bounds lean opposite ways on purpose: the lower one counts the gift of 15, the upper one
  // does not. The cheapest gun must therefore cost 41 to 65.
  EXPECT_LE(cheapest, 25 + 40) << "after two, without the store's gift";
  // Four levels with the gift make 220 and five without it make 255, so the dearest gun must cost
  // 221 to 255.
  EXPECT_GT(dearest, 15 + 25 + 40 + 60 + 80);
  EXPECT_LE(dearest, 25 + 40 + 60 + 80 + 50);
}

TEST_F(StoreTest, ExactlyTheBalanceBuysAndOneMoreShowsTheIndicatorForTwoSeconds) {
  store.set(keys::TotalCash, 100);
  StoreUIManager& s = openStore();
  // The price charged is the argument, not the one listed for the item, which lets the test try
  // 101 and then 100 against a balance of 100.
  s.buyFromLocal(101, "mp5");
  EXPECT_EQ(store.get(keys::TotalCash), 100);
  EXPECT_EQ(store.get(keys::MP5), 0);
  EXPECT_TRUE(at("Canvas/Store/Guns/NoCash").activeSelf());
  EXPECT_TRUE(engine.log().contains("You dont have enough cash! play game or watch video to earn cash!"));
  // 1.9 and then 0.2 more seconds bracket the two-second mark, so the result does not hang on the
  // exact frame.
  seconds(1.9);
  EXPECT_TRUE(at("Canvas/Store/Guns/NoCash").activeSelf());
  seconds(0.2);
  EXPECT_FALSE(at("Canvas/Store/Guns/NoCash").activeSelf());

  s.buyFromLocal(100, "mp5");
  EXPECT_TRUE(engine.log().contains("Purchasing by 100"));
  EXPECT_EQ(store.get(keys::TotalCash), 0);
  EXPECT_EQ(store.get(keys::MP5), 1);
  EXPECT_FALSE(s.BuyBtns[0]->activeSelf());
  // The flag and the button change within the call, but the cash text is checked only after a
  // frame has refreshed it.
  frames(1);
  EXPECT_EQ(text("Canvas/Store/Guns/Cash"), "0");
  // One event in all, so the refused attempt at 101 reported no purchase.
  ASSERT_EQ(eventsOf("purchase").size(), 1u);
  EXPECT_EQ(eventsOf("purchase")[0]["item"], "mp5");
}

TEST_F(StoreTest, TheShotgunsBuyButtonGivesWayToLetsGo) {
  store.set(keys::TotalCash, 80);
  StoreUIManager& s = openStore();
  EXPECT_FALSE(s.LetsGoBtn->activeSelf());
  ASSERT_EQ(tap(buyButtonOf(s, "shotgun")), "");
  EXPECT_EQ(store.get(keys::Shotgun), 1);
  // The shotgun costs 60, and 80 - 60 leaves 20.
  EXPECT_EQ(store.get(keys::TotalCash), 20);
  EXPECT_FALSE(s.BuyBtns[3]->activeSelf());
  EXPECT_TRUE(s.LetsGoBtn->activeSelf());
  ASSERT_EQ(tap("Canvas/Store/Guns/LetsGo"), "");
  EXPECT_EQ(menu()->currentMenu, "LevelSelection");
}

TEST_F(StoreTest, EachBuyButtonBuysItsOwnItem) {
  store.set(keys::TotalCash, 2000);
  StoreUIManager& s = openStore();
  // Listed in the order of BuyBtns, because the loop uses one index for both. Reordering these
  // entries breaks the check of the hidden button.
  const std::vector<std::pair<std::string, const keys::IntKey*>> items = {
      {"mp5", &keys::MP5},           {"ak47", &keys::AK47},         {"m4rifle", &keys::M4Rifle},
      {"shotgun", &keys::Shotgun},   {"sniperrifle", &keys::SniperRifle}};
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(items[i].first);
    ASSERT_EQ(tap(buyButtonOf(s, items[i].first)), "");
    EXPECT_EQ(store.get(*items[i].second), 1);
    EXPECT_FALSE(s.BuyBtns[i]->activeSelf()) << "BuyBtns by fixed index";
  }
  ASSERT_EQ(tap("Canvas/Store/Guns/ExtrasTab"), "");
  frames(15);
  ASSERT_EQ(tap(buyButtonOf(s, "grenades")), "");
  EXPECT_EQ(store.get(keys::Grenades), 1);
  // The unlock can still be bought when all five guns are already owned singly, and at its full
  // price.
  ASSERT_EQ(tap(buyButtonOf(s, "unlock_guns")), "");
  EXPECT_EQ(store.get(keys::UnlockAllGuns), 1);
  // The prices add up to 1270, so 730 is left. A double charge or a wrong price would show here.
  EXPECT_EQ(store.get(keys::TotalCash), 2000 - 60 - 90 - 140 - 180 - 250 - 50 - 500);
  // Every card stays up, the tagged extras too, and says OWNED where its button was.
  for (const Purchaseables& p : s.totalPurchaseables) {
    SCOPED_TRACE(p.ProductID);
    GameObject& card = p.buyLocalBtn->gameObject().transform().parent()->gameObject();
    EXPECT_TRUE(card.activeSelf());
    EXPECT_FALSE(p.buyLocalBtn->gameObject().activeSelf());
    EXPECT_TRUE(card.transform().find("Owned")->gameObject().activeSelf());
  }
}

TEST_F(StoreTest, AllGunsAtOnceTakesEverySingleGunOffSaleAndNothingOwnedTakesCash) {
  store.set(keys::TotalCash, 2000);
  StoreUIManager& s = openStore();
  ASSERT_EQ(tap("Canvas/Store/Guns/ExtrasTab"), "");
  frames(15);
  ASSERT_EQ(tap(buyButtonOf(s, "unlock_guns")), "");
  EXPECT_EQ(store.get(keys::TotalCash), 1500);
  ASSERT_EQ(tap("Canvas/Store/Guns/GunsTab"), "");
  frames(15);
  for (const char* id : {"shotgun", "mp5", "ak47", "m4rifle", "sniperrifle"}) {
    SCOPED_TRACE(id);
    EXPECT_NE(tap(buyButtonOf(s, id)), "") << "no button left to tap";
    // Cutting the path at its last slash turns the button's path into its card's, where the Owned
    // label sits beside the button.
    EXPECT_TRUE(at(buyButtonOf(s, id).substr(0, buyButtonOf(s, id).rfind('/')) + "/Owned").activeSelf());
  }
  for (size_t i = 0; i < s.BuyBtns.size(); ++i) EXPECT_FALSE(s.BuyBtns[i]->activeSelf()) << i;
  // A bound call that still arrives (an older binding) pays nothing either.
  engine.log().clear();
  // The log was just cleared, so the one warning counted comes from this call.
  s.buyFromLocal(90, "mp5");
  EXPECT_EQ(warningsContaining("already owned"), 1);
  EXPECT_EQ(store.get(keys::MP5), 0) << "the unlock covers it; its own flag stays as it was";
  EXPECT_EQ(store.get(keys::TotalCash), 1500);
  // The grenades are not guns: still on sale.
  ASSERT_EQ(tap("Canvas/Store/Guns/ExtrasTab"), "");
  frames(15);
  ASSERT_EQ(tap(buyButtonOf(s, "grenades")), "");
  EXPECT_EQ(store.get(keys::TotalCash), 1450);
}

TEST_F(StoreTest, PurchasesThatWouldPayForNothingAreRefusedWithoutPaying) {
  store.set(keys::TotalCash, 300);
  store.set(keys::Grenades, 1);
  store.set(keys::UnlockAllGuns, 1);
  store.set(keys::AK47, 1);
  StoreUIManager& s = openStore();
  struct Case {
    int price;
    std::string id, why;
  };
  // The balance of 300 covers each price, so lack of cash is never the reason for a refusal. Ids
  // are case-sensitive: MP5 is unknown while mp5 exists. The price of -50 would otherwise raise
  // the balance to 350, and it is reported as below zero although the unlock already covers the
  // mp5.
  const std::vector<Case> cases = {{50, "rocket", "no such item"},      {50, "grenades", "already owned"},
                                   {200, "unlock_guns", "already owned"}, {140, "ak47", "already owned"},
                                   {10, "MP5", "no such item"},         {-50, "mp5", "below zero"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Several cases expect the same words, so earlier warnings must go before counting one.
    engine.log().clear();
    s.buyFromLocal(c.price, c.id);
    EXPECT_EQ(store.get(keys::TotalCash), 300);
    EXPECT_EQ(warningsContaining(c.why), 1);
  }
  EXPECT_EQ(store.get(keys::MP5), 0);
  EXPECT_TRUE(eventsOf("purchase").empty());
}

TEST_F(StoreTest, OwnedGunsShowNoBuyButtonOnTheNextOpening) {
  store.set(keys::MP5, 1);
  store.set(keys::Shotgun, 1);
  store.set(keys::SniperRifle, 2);  // written by hand: not owned
  store.set(keys::Grenades, 1);
  store.set(keys::UnlockAllGuns, 1);
  StoreUIManager& s = openStore();
  // The all-guns unlock owns every gun: no gun is on sale.
  for (size_t i = 0; i < s.BuyBtns.size(); ++i) EXPECT_FALSE(s.BuyBtns[i]->activeSelf()) << i;
  // A stored shotgun does not bring up LetsGo at the opening; in the purchase test it appears on
  // buying.
  EXPECT_FALSE(s.LetsGoBtn->activeSelf()) << "not touched at start";
  // The owned extras keep their cards, which say OWNED instead of offering BUY.
  for (const char* card : {"Canvas/Store/Guns/Extras/Grenades", "Canvas/Store/Guns/Extras/AllGuns"}) {
    SCOPED_TRACE(card);
    EXPECT_TRUE(at(card).activeSelf());
    EXPECT_FALSE(at(std::string(card) + "/Buy").activeSelf());
    EXPECT_TRUE(at(std::string(card) + "/Owned").activeSelf());
  }
  EXPECT_EQ(store.get(keys::SniperRifle), 2) << "reading rewrites nothing";
  EXPECT_EQ(warningsContaining("SniperRifle = 2"), 1);
}

TEST_F(StoreTest, WithoutTheAllGunsUnlockOnlyTheOwnedGunsSayOwned) {
  store.set(keys::MP5, 1);
  store.set(keys::Shotgun, 1);
  store.set(keys::SniperRifle, 2);  // written by hand: not owned
  StoreUIManager& s = openStore();
  // The sniper rifle stays on sale because a stored 2 does not count as owned. Only the value 1
  // does.
  const std::vector<bool> shown = {false, true, true, false, true};  // MP5, AK47, M4, shotgun, sniper
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(s.BuyBtns[i]->activeSelf(), shown[i]) << i;
    const std::string card = s.BuyBtns[i]->transform().parent()->gameObject().path();
    EXPECT_EQ(at(card + "/Owned").activeSelf(), !shown[i]) << i;
  }
  EXPECT_TRUE(at("Canvas/Store/Guns/Extras/Grenades/Buy").activeSelf());
  EXPECT_TRUE(at("Canvas/Store/Guns/Extras/AllGuns/Buy").activeSelf());
}

TEST_F(StoreTest, ANegativeStoredBalanceReadsAsNothingAndIsNeverRewrittenByReading) {
  // A negative balance still counts as a stored one, so the opening gift does not replace it.
  store.set(keys::TotalCash, -40);
  StoreUIManager& s = openStore();
  frames(10);
  EXPECT_EQ(text("Canvas/Store/Guns/Cash"), "0");
  EXPECT_EQ(store.get(keys::TotalCash), -40);
  EXPECT_EQ(warningsContaining("TotalCash = -40"), 1) << "once, though it is read every frame";
  // The purchase is refused, as 60 is more than the balance of nothing, and the flag stays 0.
  s.buyFromLocal(60, "shotgun");
  EXPECT_EQ(store.get(keys::Shotgun), 0);
}

}  // namespace
