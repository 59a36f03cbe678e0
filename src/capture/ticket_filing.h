#pragma once
// How the pages of a lottery batch are filed: which codes of a page count, the ticket file names in
// the lottery work folder, and the writes a batch makes, as data the capture screen carries out.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Of several codes read from one page: with two the longer stays (a tie keeps the first); with three
// or more the strictly longest of the first three stays with every code from the fourth on, and all
// stay when none of the first three is strictly longest.
QStringList ChooseTicketCodes(const QStringList& codes);

struct TicketCode {
    QString text;              // the code the page is filed under; empty when the page has none
    bool severalCodes = false; // different codes stayed; `text` is the first of them
};

// The choice above, each code trimmed of blanks and line breaks, empty codes dropped and identical
// codes counted once.
TicketCode TicketCodeOfPage(const QStringList& codes);

// The base name (without ".tif") of the ticket file for a non-empty code: on page 0 its first 15
// characters; on a later page the code itself up to 15 characters, else characters 1-15, "x" and
// characters 15-16.
QString TicketBaseName(const QString& code, int page);

enum class TicketWrite {
    NewFile,    // write the file new with this one page, replacing a file of that name
    InsertPage, // insert the page into the existing file at insertIndex (its page count: append)
    Refused,    // the name is unsafe; nothing is written and the batch stops at this page
};

struct TicketFilingStep {
    int page = 0;
    QString fileName; // "<base>.tif"; when refused, the refused base name
    QString path;     // the ticket file in the work folder; empty when refused
    TicketWrite write = TicketWrite::NewFile;
    int insertIndex = 0;
    bool severalCodes = false;
};

// The page count of an existing ticket file; no value when the file does not exist.
using TicketPageCount = std::function<std::optional<int>(const QString& path)>;

// Plans the pages of one batch in view order. The counts of files that the batch itself writes are
// followed here; `pageCount` is asked only about files the batch has not touched yet.
class TicketBatchPlanner {
public:
    TicketBatchPlanner(QString workFolder, TicketPageCount pageCount);

    // Files the next page under the codes read from it.
    TicketFilingStep add(const QStringList& codes);

    const QList<TicketFilingStep>& steps() const { return steps_; }
    // Pages (0-based) that carried several different codes.
    QList<int> pagesWithSeveralCodes() const;

private:
    TicketFilingStep fileWithoutCode(int page);
    TicketFilingStep fileUnder(const QString& baseName, int page);
    TicketFilingStep writeTo(const QString& fileName, int page, bool replace);
    std::optional<int> pagesIn(const QString& path) const;

    QString workFolder_;
    TicketPageCount pageCount_;
    QHash<QString, int> written_;
    QString current_;
    QList<TicketFilingStep> steps_;
};

// The end-of-batch notice for pages with several codes (page numbers shown from 1).
QString SeveralCodesMessage(const QList<int>& pages);
