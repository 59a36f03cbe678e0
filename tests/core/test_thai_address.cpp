/*
 * Tests the province, district and subdistrict name lookups and the patient address built from
 * them, all against tables on the hospital connection. SetUp seeds address rows for province codes
 * 10, 50, 77 and 88, plus six patients whose address parts are padded, blank, NULL or point at
 * missing rows. HisSent records the statements that reach that connection, so tests can check how
 * many queries a lookup sends and how it quotes its input. The last test disconnects the hospital
 * connection to show that database errors reach the caller, while codes refused by their shape
 * still answer without a query.
 */
#include "core/thai_address.h"
#include "platform/db/db_error.h"
#include "tests/core/core_fixture.h"
#include "tests/support/hospital_tables.h"

namespace {

class ThaiAddress : public CoreDbTest {
protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // The lookups under test query this connection, so the address rows and patients must be
        // created on it.
        Connection& his = *dm->DSDBConnection;
        his.Execute("create table thaiaddress (addressid varchar(6), chwpart char(2), amppart char(2), "
                    "tmbpart char(2), codetype char(1), name varchar(100))");
        // A province row has codetype 1 with empty district and subdistrict parts, a district row
        // has codetype 2 and a subdistrict row has codetype 3. Code 77 has only a district row and
        // 88 has a province row with a NULL name, which keeps a missing row apart from a null
        // name.
        his.Execute("insert into thaiaddress values "
                    "('10', '10', '', '', '1', 'กรุงเทพมหานคร'), ('1001', '10', '01', '', '2', 'พระนคร'), "
                    "('100101', '10', '01', '01', '3', 'พระบรมมหาราชวัง'), "
                    "('50', '50', '', '', '1', 'เชียงใหม่'), ('5001', '50', '01', '', '2', 'เมืองเชียงใหม่'), "
                    "('500102', '50', '01', '02', '3', 'สุเทพ'), "
                    "('7701', '77', '01', '', '2', 'เมืองประจวบ'), ('88', '88', '', '', '1', null)");
        CreateHospitalTables(his);
        // 000001 has an empty road and 000002 a road with spaces around it. 000004 is all NULL,
        // 000005 has a blank road and a one-character subdistrict code, and 000006 points at a
        // district and province that have no rows.
        his.Execute("insert into patient (hn, addrpart, road, moopart, tmbpart, amppart, chwpart) values "
                    "('000001', '12/3', '', '4', '01', '01', '10'), "
                    "('000002', '12/3', '  ราชดำเนิน ', '4', '01', '01', '10'), "
                    "('000003', '99', 'ห้วยแก้ว', '2', '02', '01', '50'), "
                    "('000004', null, null, null, null, null, null), "
                    "('000005', '7', '   ', '1', '1', '01', '50'), "
                    "('000006', '5', null, '3', '09', '02', '77')");
    }

    // The statements sent to the hospital connection while the body runs.
    QStringList HisSent(const std::function<void()>& body) const {
        QStringList sent;
        // Only Execute events on the connection named DSDBConnection are kept, so statements on
        // other connections are not counted.
        MonitorSubscription listen([&](const MonitorEvent& e) {
            if (e.kind == MonitorEventKind::Execute && e.connectionName == "DSDBConnection")
                sent.append(e.message);
        });
        // The subscription lives until the return, so it covers the whole body and nothing after
        // it.
        body();
        return sent;
    }
};

} // namespace

// An absent row gives "Unknown", but a present row whose name is NULL gives an empty string. A
// district lookup needs its own codetype 2 row, and a province row does not stand in for it.
TEST_F(ThaiAddress, NamesOfProvincesAndDistrictsOrUnknown) {
    const struct {
        const char* district; // nullptr: the province's name
        const char* province;
        const char* name;
    } cases[] = {
        {nullptr, "10", "กรุงเทพมหานคร"},
        {nullptr, "50", "เชียงใหม่"},
        {nullptr, "77", "Unknown"}, // only a district row for 77
        {nullptr, "99", "Unknown"},
        {nullptr, "", "Unknown"},
        {nullptr, "88", ""}, // the row exists, its name is NULL
        {nullptr, "1'", "Unknown"},
        {"01", "10", "พระนคร"},
        {"01", "50", "เมืองเชียงใหม่"},
        {"02", "10", "Unknown"},
        {"", "50", "Unknown"}, // the province row has an empty amppart but codetype 1
    };
    for (const auto& c : cases) {
        const QString name =
            c.district ? GetDistrictName(c.district, c.province) : GetProvinceName(c.province);
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << (c.district ? c.district : "-") << "/" << c.province;
    }
    // The quote in the code reaches the statement escaped with a backslash. The province lookup
    // filters on chwpart and codetype '1' only.
    EXPECT_EQ(HisSent([] { GetProvinceName("1'0"); }),
              QStringList({"select name from thaiaddress where chwpart = '1\\'0' and codetype = '1'"}));
}

// A found name takes two statements and a well-formed code with no row takes one. A code that is
// not exactly two characters, or that contains a space in any of the three parts, sends none.
TEST_F(ThaiAddress, SubdistrictCodesWithBlanksOrOfAnotherLengthSendNoQuery) {
    const struct {
        const char* subdistrict;
        const char* district;
        const char* province;
        bool known;
        const char* name;
        int queries; // of GetSubdistrictName
    } cases[] = {
        {"01", "01", "10", true, "พระบรมมหาราชวัง", 2}, {"02", "01", "50", true, "สุเทพ", 2},
        {"09", "01", "10", false, "Unknown", 1},       {"01", "01", "50", false, "Unknown", 1},
        {"1", "01", "10", false, "Unknown", 0},        {"011", "01", "10", false, "Unknown", 0},
        {"", "01", "10", false, "Unknown", 0},         {"0 ", "01", "10", false, "Unknown", 0},
        {" 1", "01", "10", false, "Unknown", 0},       {"01", "0 1", "10", false, "Unknown", 0},
        {"01", "01", "1 ", false, "Unknown", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subdistrict) + "/" + c.district + "/" + c.province);
        // This call runs outside HisSent, so any statements it sends do not count toward the
        // expected number.
        EXPECT_EQ(IsKnownSubdistrict(c.subdistrict, c.district, c.province), c.known);
        QString name;
        const QStringList sent =
            HisSent([&] { name = GetSubdistrictName(c.subdistrict, c.district, c.province); });
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(sent.size(), c.queries);
    }
}

// Province 10 uses the แขวง prefix for the subdistrict and no อ. before the district; other
// provinces use ต., อ. and จ. The road gets ถ. only when it is non-empty after trimming. An
// all-NULL patient still yields the template filled with Unknown, and an unknown or empty hn gives
// an empty string.
TEST_F(ThaiAddress, PatientAddressInTheCapitalsWordsOrTheProvincesWords) {
    const struct {
        const char* hn;
        const char* address;
    } cases[] = {
        {"000001", "12/3 หมู่ 4 แขวง พระบรมมหาราชวัง  พระนคร จ.กรุงเทพมหานคร"},
        {"000002", "12/3 หมู่ 4 ถ.ราชดำเนิน แขวง พระบรมมหาราชวัง  พระนคร จ.กรุงเทพมหานคร"},
        {"000003", "99 หมู่ 2 ถ.ห้วยแก้ว ต.สุเทพ  อ.เมืองเชียงใหม่ จ.เชียงใหม่"},
        {"000004", " หมู่  ต.Unknown  อ.Unknown จ.Unknown"},
        {"000005", "7 หมู่ 1 ต.Unknown  อ.เมืองเชียงใหม่ จ.เชียงใหม่"},
        {"000006", "5 หมู่ 3 ต.Unknown  อ.Unknown จ.Unknown"},
        {"999999", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPatientAddress(c.hn), QString::fromUtf8(c.address)) << c.hn;
}

// Once disconnected, every lookup that needs a statement throws DbError instead of returning
// "Unknown".
TEST_F(ThaiAddress, TheHospitalConnectionsErrorReachesTheCaller) {
    dm->DSDBConnection->Disconnect();
    EXPECT_THROW(GetProvinceName("10"), DbError);
    EXPECT_THROW(GetDistrictName("01", "10"), DbError);
    EXPECT_THROW(GetSubdistrictName("01", "01", "10"), DbError);
    EXPECT_THROW(GetPatientAddress("000001"), DbError);
    EXPECT_EQ(GetSubdistrictName("1", "01", "10"), "Unknown"); // refused before any query
}
