/*
 * Checks that TicketOfText splits a scanned text by character position: year from characters 0 and
 * 1, installment from 3 and 4, set from 6 and 7 and number from 9 to 14, so a short text leaves
 * the later fields empty and "6" yields only the year "6".
 */
#include "archive/cut_loterry_ticket.h"

#include <gtest/gtest.h>

namespace {

struct TicketCase {
    const char* text;
    const char* number;
    const char* installment;
    const char* setNo;
    const char* year;
};

const TicketCase kTickets[] = {
    {"64-01-23-123456", "123456", "01", "23", "64"},
    {"64-01-23-1234567890", "123456", "01", "23", "64"}, // characters after the 15th are not used
    {"66-02-", "", "02", "", "66"},                      // 6 characters: no number, no set
    {"6", "", "", "", "6"},
    {"", "", "", "", ""},
    {"๖๔-๐๑-๒๓-ก๑๒๓๔๕", "ก๑๒๓๔๕", "๐๑", "๒๓", "๖๔"}, // characters, not bytes
};

TEST(CutLoterryTicket, FieldsOfAScannedText) {
    for (const TicketCase& c : kTickets) {
        const LoterryTicket t = TicketOfText(QString::fromUtf8(c.text));
        SCOPED_TRACE(c.text);
        EXPECT_EQ(t.loterry_number, QString::fromUtf8(c.number));
        EXPECT_EQ(t.installment, QString::fromUtf8(c.installment));
        EXPECT_EQ(t.set_no, QString::fromUtf8(c.setNo));
        EXPECT_EQ(t.year_2digit, QString::fromUtf8(c.year));
    }
}

} // namespace
