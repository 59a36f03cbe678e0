#pragma once
// The transfer tool's search of one patient's documents: the visits of zev_visit_opd and one "HN" row
// for each HN document table of the patient's birth year that holds the patient's documents.
#include "platform/db/data_packet.h"

#include <QList>
#include <QString>

struct HnKind {
    QString table;
    QString label;
};

struct HnDocumentSearch {
    bool found = false; // zev_patient has the number
    QString birthYear;
    QString refusal; // why the documents are not listed ("HN ... วันเกิด ..."); empty when listed
    HnKind main;           // zev_hn_data with no label, or zev_hn_<year> "HN รวม"
    QList<HnKind> further; // the PCU, Refer, EKG and Ultrasound tables that hold documents
    DataPacket list;       // vstdate, spclty_name, hn, vn, spclty, year, month
};

// "CREATE TABLE `zev_hn_<year>` (...) ENGINE=MyISAM DEFAULT CHARSET=tis620 "
QString HnTableCreateStatement(const QString& table);

// Runs the search on the archive. A missing zev_hn_<year> is created there first; an error of that
// shows its message and the search goes on. A birth year that is not four digits (a NULL or zero
// birthday) gives no list and names the birthday in the refusal.
HnDocumentSearch SearchHnDocuments(const QString& hn);

// The HN table of a list row: the prefix chosen by its label + the birth year; a row of zev_hn_data
// (no label while the main table is zev_hn_data) stays in zev_hn_data.
QString HnTableOfRow(const QString& label, const QString& birthYear, const QString& mainTable);
