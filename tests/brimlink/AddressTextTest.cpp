// Address texts, the password mask and the USB serial-number encoding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brimlink/AddressText.h"
#include "brimlink/brimlink.h"

namespace address_text_test {

namespace {

using namespace brimlink;

TEST(AddressText, TcpFormsOfBothWires) {
  struct Case {
    int wire;
    const char* text;
    bool ok;
    const char* ip;
    int port;
    const char* user;
    const char* password;
  };
  const Case cases[] = {
      {8, "192.168.0.5", true, "192.168.0.5", 5025, "", ""},
      {8, "127.21.3.4,6000", true, "127.21.3.4", 6000, "", ""},
      {4, "127.0.0.1,50001,anonymous,40617395", true, "127.0.0.1", 50001, "anonymous", "40617395"},
      {4, "192.168.0.5,anonymous,", true, "192.168.0.5", 5025, "anonymous", ""},
      {4, "10.0.0.1,admin,pw", true, "10.0.0.1", 5025, "admin", "pw"},
      {8, "192.168.0.5,anonymous,", false, "", 0, "", ""},
      {4, "192.168.0.5", false, "", 0, "", ""},
      {4, "192.168.0.5,70000,a,b", false, "", 0, "", ""},
      {8, "192.168.0", false, "", 0, "", ""},
      {8, "192.168.0.05x", false, "", 0, "", ""},
      {8, "1.2.3.4.5", false, "", 0, "", ""},
      {8, "", false, "", 0, "", ""},
  };
  for (const Case& c : cases) {
    TcpAddress a;
    ASSERT_EQ(c.ok, ParseTcpAddress(c.wire, c.text, a)) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(c.ip, Ipv4Text(a.ip)) << c.text;
    EXPECT_EQ(c.port, a.port) << c.text;
    EXPECT_EQ(c.wire == 4, a.login) << c.text;
    EXPECT_EQ(c.user, a.user) << c.text;
    EXPECT_EQ(c.password, a.password) << c.text;
  }
}

TEST(AddressText, SerialForms) {
  struct Case {
    const char* text;
    bool ok;
    int com, baud, format, terminator;
  };
  const Case cases[] = {
      {"3,4,0,2", true, 3, 19200, 0, 2},
      {"12,6,0,2", true, 12, 57600, 0, 2},
      {"1", true, 1, 9600, 0, 2},
      {"2,3,1,1", true, 2, 9600, 1, 1},
      {"0,3,0,2", false, 0, 0, 0, 0},
      {"3,8,0,2", false, 0, 0, 0, 0},
      {"3,4,0,2,9", false, 0, 0, 0, 0},
      {"COM3", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SerialAddress a;
    ASSERT_EQ(c.ok, ParseSerialAddress(c.text, a)) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(c.com, a.com);
    EXPECT_EQ(c.baud, a.baud);
    EXPECT_EQ(c.format, a.format);
    EXPECT_EQ(c.terminator, a.terminator);
  }
}

TEST(AddressText, PasswordsAreMaskedForTheLog) {
  struct Case {
    const char* text;
    const char* masked;
  };
  const Case cases[] = {
      {"127.0.0.1,50001,anonymous,40617395", "127.0.0.1,50001,anonymous,****"},
      {"10.0.0.1,admin,secret", "10.0.0.1,admin,****"},
      {"10.0.0.1,admin,se,cr,et", "10.0.0.1,admin,****"},
      {"10.0.0.1,5025,admin,se,cret", "10.0.0.1,5025,admin,****"},
      {"192.168.0.5,anonymous,", "192.168.0.5,anonymous,"},
      {"192.168.0.5", "192.168.0.5"},
      {"3,4,0,2", "3,4,0,2"},
      {"SN:91K000001", "SN:91K000001"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.masked, MaskAddress(c.text)) << c.text;
  EXPECT_EQ(QStringLiteral("127.0.0.1,50001,anonymous,****"),
            MaskAddressText(QStringLiteral("127.0.0.1,50001,anonymous,40617395")));
}

TEST(SerialNumberEncoding, RoundTripsEverySerialAndRefusesForeignTexts) {
  for (const char* serial : {"91K000001", "C2QA12345", "a b,c%d", "\xE9t\xE9", "x/y\\z?", "-._"}) {
    char encoded[256];
    ASSERT_EQ(BLK_OK, BlkEncodeSerialNumber(encoded, sizeof encoded, serial)) << serial;
    EXPECT_NE('?', encoded[0]);
    EXPECT_EQ(nullptr, std::strpbrk(encoded, " ,\\/")) << encoded;  // safe inside an address and a path
    char decoded[256];
    ASSERT_EQ(BLK_OK, BlkDecodeSerialNumber(decoded, sizeof decoded, encoded)) << encoded;
    EXPECT_STREQ(serial, decoded);
  }
  char encoded[256];
  ASSERT_EQ(BLK_OK, BlkEncodeSerialNumber(encoded, sizeof encoded, "a b"));
  EXPECT_STREQ("SN:a%20b", encoded);
  char out[256];
  for (const char* foreign : {"", "91K000001", "SN:", "SN:%2", "SN:%zz", "SN:%41", "SN:a b", "?"})
    EXPECT_EQ(BLK_ERR_PARAM, BlkDecodeSerialNumber(out, sizeof out, foreign)) << foreign;
  EXPECT_EQ(BLK_ERR_PARAM, BlkEncodeSerialNumber(encoded, sizeof encoded, ""));
  EXPECT_EQ(BLK_ERR_PARAM, BlkEncodeSerialNumber(encoded, 5, "91K000001"));
}

}  // namespace

}  // namespace address_text_test
