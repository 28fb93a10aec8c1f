/*
 * Checks how a JSON reply is read into a plain struct through the fields the struct describes.
 * Each call returns an error text, empty on success. A successful read replaces the whole record,
 * while a failed one leaves it untouched.
 */
#include <gtest/gtest.h>

#include "platform/web/JsonRecord.h"

using namespace platform;

namespace {
// The defaults "unset" and 7 differ from an empty string and zero, so a field left at its default
// can be told from one that was merely cleared.
struct Promo {
  std::string name = "unset";
  std::string picture;
  int bit = 7;
  static void describeRecord(RecordFields<Promo>& f) {
    f.field("name", &Promo::name).field("picture", &Promo::picture).field("bit", &Promo::bit);
  }
};
}  // namespace

TEST(JsonRecord, MissingKeysKeepDefaultsAndExtraKeysAreIgnored) {
  Promo p;
  EXPECT_EQ(web::readJsonRecord(R"({"name":"com.a.b"})", p), "");
  EXPECT_EQ(p.name, "com.a.b");
  EXPECT_EQ(p.picture, "");
  EXPECT_EQ(p.bit, 7);

  // The record still holds "com.a.b" from the first read, and this reply has no name, so the name
  // must fall back to "unset".
  EXPECT_EQ(web::readJsonRecord(R"({"picture":"http://x/p.png","bit":3,"extra":{"deep":[1,2]},"n":null})", p), "");
  EXPECT_EQ(p.name, "unset") << "a new record each time, not a merge into the old one";
  EXPECT_EQ(p.picture, "http://x/p.png");
  EXPECT_EQ(p.bit, 3);
}

TEST(JsonRecord, UnreadableRepliesLeaveTheRecordAsItWas) {
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"", "the reply is empty"},
      {R"({"name":"com.a.b")", "the reply is not valid JSON"},
      {"<html>502</html>", "the reply is not valid JSON"},
      {R"([{"name":"com.a.b"}])", "the reply is a list, not a JSON object"},
      {R"("com.a.b")", "the reply is a string, not a JSON object"},
      {"null", "the reply is null, not a JSON object"},
      {R"({"name":5})", "name: expected a string, got an integer 5"},
      {R"({"name":"a","bit":"many"})", "bit: expected an integer, got a string \"many\""},
      {R"({"bit":1.5})", "bit: expected an integer, got a number 1.5"},
      // A number sent as text is the wrong type, however readable the text.
      {R"({"name":"a","bit":"7"})", "bit: expected an integer, got a string \"7\""},
      {R"({"bit":true})", "bit: expected an integer, got a bool"},
      {R"({"picture":["http://x/p.png"]})", "picture: expected a string, got a list"},
      {R"({"bit":99999999999})", "bit: the integer 99999999999 is outside the range of an int"},
      {R"({"bit":1e300})", "bit: the integer 1e+300 is outside the range of an int"},
      {R"({"x":)" + std::string(100, '[') + std::string(100, ']') + "}", "the reply is nested too deeply"},
  };
  for (const Case& c : cases) {
    Promo p;
    // "kept" is neither the default nor a name in any reply. In the case with name "a" and bit
    // "many" the name is readable and only bit is wrong, so a reader that stored fields as it went
    // would leave "a" here.
    p.name = "kept";
    EXPECT_EQ(web::readJsonRecord(c.text, p), c.error) << c.text;
    EXPECT_EQ(p.name, "kept") << c.text;
  }
}
