#pragma once
// The ticket files of the lottery work folder as the review screen lists them: the entries, the
// ticket fields read back from an entry's name, and the rows of the ticket list export.
#include <QList>
#include <QString>
#include <QStringList>

// Names of the ticket files of the folder: the regular, not hidden files matching "*.tif" (letter case
// ignored) but the processing copy, in alphabetical order. Empty when the folder does not exist.
QStringList TicketFileNames(const QString& folder);

// The one message of the list fill naming the files that cannot be read, each "<file> : <error>".
QString UnreadableTicketFilesMessage(const QStringList& filesWithErrors);

// A file's name with every occurrence of its extension removed, letter case ignored ("A.tif" -> "A").
QString TicketEntryName(const QString& fileName);

struct TicketEntry {
    QString name; // what the list shows
    QString path; // the file it stands for
};

TicketEntry TicketEntryOf(const QString& folder, const QString& fileName);

struct TicketFields {
    QString year;        // characters 1-2
    QString installment; // characters 4-5, the draw
    QString setNo;       // characters 7-8
    QString number;      // characters 10-15

    bool operator==(const TicketFields&) const = default;
};

// The name of a file that holds no code, or the first of them.
inline const QString kNoBarcodeEntry = QStringLiteral("nobarcode");

// The ticket fields of an entry whose name is longer than 11 characters and is not "nobarcode"; all
// empty otherwise.
TicketFields TicketFieldsOf(const QString& entry);

struct TicketExportRow {
    int id = 0; // the entry's index in the list
    TicketFields fields;

    bool operator==(const TicketExportRow&) const = default;
};

// One row per entry but "nobarcode", in list order.
QList<TicketExportRow> TicketExportRows(const QStringList& entries);
