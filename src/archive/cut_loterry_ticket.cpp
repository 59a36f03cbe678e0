/*
 * Splits a scanned ticket text into four fixed-position fields and builds the statements that look
 * the ticket up by them.
 */
#include "archive/cut_loterry_ticket.h"

namespace {

// Begins with a space so it can follow a table name, and names its parameters in the order
// TicketParams gives the values.
const QString kTicketCondition =
    QStringLiteral(" where loterry_number=:loterry_number and installment=:installment and set_no=:set_no"
                   " and year_2digit=:year_2digit");

} // namespace

LoterryTicket TicketOfText(const QString& text) {
    // Positions count from 0: "AB-CD-EF-123456" gives number "123456", installment "CD", set "EF"
    // and year "AB".
    return {text.mid(9, 6), text.mid(3, 2), text.mid(6, 2), text.mid(0, 2)};
}

QString VisitLoterryTicketSql() {
    return QStringLiteral("select * from zev_visit_loterry") + kTicketCondition;
}

QString CutLoterryTicketSql() { return QStringLiteral("select * from zev_cut_loterry") + kTicketCondition; }

ParamValues TicketParams(const LoterryTicket& ticket) {
    return {ticket.loterry_number, ticket.installment, ticket.set_no, ticket.year_2digit};
}

QString CutLoterryDaySql() {
    return QStringLiteral("select s.* from zev_cut_loterry s  where s.cut_date=:cut_date ");
}
