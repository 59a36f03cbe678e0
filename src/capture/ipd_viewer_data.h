#pragma once
// The database work of the inpatient document viewer: the admissions of the hospital database, their
// scan marks, the stored documents of the monthly tables, their PDFs and their delete.
#include "platform/db/data_packet.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class Connection;
class Query;

// Admissions by HN or AN (at most 50, newest AN first) when either text is given, else every
// admission discharged on the date (newest AN first).
DataPacket FindIpdAdmissions(const QString& hn, const QString& an, const QDate& dischargeDate);

// Sets each row's `checkscan` to "Y" when zev_visit_ipd holds a row of its AN, else "N".
void MarkScannedAdmissions(DataPacket& admissions, Query& visitQuery);

// Admission rows: sky blue for a scanned admission, red with white text for the others (BGR values).
struct IpdRowColours {
    quint32 background = 0;
    std::optional<quint32> text;
};
IpdRowColours IpdAdmissionRowColours(const QString& checkscan);

enum class IpdViewVariant { Admission, Category, Rebuild };

// A stored document: the monthly table (a checked name) and the admission's values.
struct IpdDocumentKey {
    QString table;
    QString an;
    QString hn;
    QString spclty;
    QString categoryId;
};

// Opens the query on the monthly rows that the view variant takes, oldest row first: the first row of
// hn, an and spclty (admission; every such row for rebuild), or of hn, an and category_id (category).
void OpenIpdDocument(Query& query, IpdViewVariant variant, const IpdDocumentKey& key);

// The zev_visit_ipd rows of the AN, each with its zev_ipd_category row.
DataPacket IpdCategoryRows(const QString& an);

// Deletes one document: the first zev_visit_ipd row of an, hn and spclty, then the first monthly row of
// the same admission and that row's category (none when the table is missing). False when the admission
// has no zev_visit_ipd row.
bool DeleteIpdDocument(Query& query, const IpdDocumentKey& key);
