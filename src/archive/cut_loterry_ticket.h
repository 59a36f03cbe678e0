#pragma once
// A scanned lottery ticket text as the stock cut looks it up: its four fields and the statements
// that find the ticket's captured row and its cut row.
#include "core/data_routines.h"

#include <QString>

struct LoterryTicket {
    QString loterry_number; // characters 10-15
    QString installment;    // characters 4-5
    QString set_no;         // characters 7-8
    QString year_2digit;    // characters 1-2
};

// The fields of any text, without a length check: a short text gives short or empty fields.
LoterryTicket TicketOfText(const QString& text);

// The rows of zev_visit_loterry with the ticket's four fields.
QString VisitLoterryTicketSql();
// The rows of zev_cut_loterry with the ticket's four fields.
QString CutLoterryTicketSql();
// The values of both ticket statements.
ParamValues TicketParams(const LoterryTicket& ticket);

// The cuts of one day, the day bound as :cut_date.
QString CutLoterryDaySql();
