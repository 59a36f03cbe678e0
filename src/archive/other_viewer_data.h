#pragma once
// The database work of the general document viewer: the find over zev_other, the stored document of
// a monthly table and the delete of a document.
#include "platform/db/data_packet.h"

#include <QDate>
#include <QString>

class Query;

// "%" + the text + "%" for LIKE ... ESCAPE '!', its "%", "_" and "!" matching themselves.
QString ContainsPattern(const QString& text);

// With a title or number text: the rows whose other_id > 0 and whose title and number contain the
// texts given; without: the rows whose date_update or date_input is the day. Ordered by other_type,
// then document_title.
DataPacket FindOtherDocuments(const QString& title, const QString& number, const QDate& day);

// Opens the query on the rows of the monthly table (a checked name) of the document, oldest key first.
void OpenOtherDocument(Query& query, const QString& table, const QString& otherId);

// Deletes the document's zev_other row and, when there is one, its first row of the monthly table (an
// empty table name, or a table that does not exist, leaves the monthly tables alone).
void DeleteOtherDocument(Query& otherQuery, Query& deleteQuery, const QString& table, const QString& otherId);
