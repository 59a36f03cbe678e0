/*
 * Decides where each page of a lottery batch is filed without writing any file itself. The codes
 * read from a page are narrowed to one by ChooseTicketCodes and TicketCodeOfPage, and
 * TicketBaseName turns that code into a name. TicketBatchPlanner::add then turns each page, in
 * order, into a step: write a new file, insert into an existing file, or refuse. The planner
 * remembers the page counts it has planned and the last file it wrote to, so a page without a code
 * follows the page before it, and later checks treat planned files as existing.
 */
#include "capture/ticket_filing.h"

#include "capture/code_file_name.h"
#include "platform/os/app_paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int kNameLength = 15;

// A strictly longest code among the first three, or -1.
int StrictlyLongestOfFirstThree(const QStringList& codes) {
    // For example, lengths 8, 8, 10 give 2; lengths 6, 8, 8 give -1 because the last equals the
    // best; lengths 10, 8, 8 give 0. Callers pass at least three codes.
    int best = 0;
    bool tie = false;
    for (int i = 1; i < 3; ++i) {
        if (codes[i].size() > codes[best].size()) {
            best = i;
            tie = false;
        } else if (codes[i].size() == codes[best].size()) {
            tie = true;
        }
    }
    return tie ? -1 : best;
}

bool LiesDirectlyIn(const QString& folder, const QString& path) {
    // True when the cleaned path's parent is the work folder, so a name whose separators lead
    // elsewhere is refused.
    return QFileInfo(QDir::cleanPath(path)).absolutePath() == QDir(folder).absolutePath();
}

} // namespace

QStringList ChooseTicketCodes(const QStringList& codes) {
    if (codes.size() == 2) {
        return {codes[1].size() > codes[0].size() ? codes[1] : codes[0]};
    }
    if (codes.size() < 3) {
        return codes;
    }
    const int longest = StrictlyLongestOfFirstThree(codes);
    if (longest < 0) {
        return codes;
    }
    // For example, lengths 6, 2, 1, 4 keep the first code and the fourth.
    return QStringList{codes[longest]} + codes.mid(3);
}

TicketCode TicketCodeOfPage(const QStringList& codes) {
    QStringList kept;
    for (const QString& code : ChooseTicketCodes(codes)) {
        const QString text = code.trimmed();
        if (!text.isEmpty() && !kept.contains(text)) {
            kept.append(text);
        }
    }
    if (kept.isEmpty()) {
        return {};
    }
    return {kept.first(), kept.size() > 1};
}

QString TicketBaseName(const QString& code, int page) {
    if (page == 0 || code.size() <= kNameLength) {
        return code.left(kNameLength);
    }
    // For example, the 18-character code ABCDEFGHIJKLMNOPQR on page 1 gives ABCDEFGHIJKLMNOxOP.
    return code.left(kNameLength) + u'x' + code.mid(kNameLength - 1, 2);
}

TicketBatchPlanner::TicketBatchPlanner(QString workFolder, TicketPageCount pageCount)
    : workFolder_(AddTrailingBackslash(workFolder)), pageCount_(std::move(pageCount)) {}

TicketFilingStep TicketBatchPlanner::add(const QStringList& codes) {
    // The page index is the number of steps so far, so refused steps count as pages too.
    const int page = static_cast<int>(steps_.size());
    const TicketCode code = TicketCodeOfPage(codes);
    TicketFilingStep step;
    if (!code.text.isEmpty()) {
        step = fileUnder(TicketBaseName(code.text, page), page);
    } else if (page == 0 || current_.isEmpty()) {
        step = fileWithoutCode(page);
    } else {
        // A page without a code joins the file of the page before it.
        step = writeTo(current_, page, false);
    }
    step.severalCodes = code.severalCodes;
    steps_.append(step);
    return step;
}

QList<int> TicketBatchPlanner::pagesWithSeveralCodes() const {
    QList<int> pages;
    for (const TicketFilingStep& step : steps_) {
        if (step.severalCodes) {
            pages.append(step.page);
        }
    }
    return pages;
}

TicketFilingStep TicketBatchPlanner::fileWithoutCode(int page) {
    const QString name = NoBarcodeFileName(
        [this](const QString& fileName) { return pagesIn(workFolder_ + fileName).has_value(); });
    return writeTo(name, page, true);
}

TicketFilingStep TicketBatchPlanner::fileUnder(const QString& baseName, int page) {
    const QString safe = SafeFileNameFromCode(baseName);
    const QString fileName = safe + QStringLiteral(".tif");
    if (safe.isEmpty() || IsReservedBaseName(safe, WorkFolderKind::Lottery) ||
        !LiesDirectlyIn(workFolder_, workFolder_ + fileName)) {
        TicketFilingStep refused;
        refused.page = page;
        refused.fileName = safe.isEmpty() ? baseName : safe;
        refused.write = TicketWrite::Refused;
        return refused;
    }
    // Page 0 replaces any file of its name; later pages go into an existing file.
    return writeTo(fileName, page, page == 0);
}

TicketFilingStep TicketBatchPlanner::writeTo(const QString& fileName, int page, bool replace) {
    TicketFilingStep step;
    step.page = page;
    step.fileName = fileName;
    step.path = workFolder_ + fileName;
    const std::optional<int> pages = replace ? std::nullopt : pagesIn(step.path);
    if (pages) {
        step.write = TicketWrite::InsertPage;
        // For example, page 5 going into a file of 2 pages is inserted at index 2, which appends
        // it, and the planned count becomes 3.
        step.insertIndex = std::min(page, *pages);
        written_[step.path] = *pages + 1;
    } else {
        step.write = TicketWrite::NewFile;
        written_[step.path] = 1;
    }
    current_ = fileName;
    return step;
}

std::optional<int> TicketBatchPlanner::pagesIn(const QString& path) const {
    const auto known = written_.constFind(path);
    // Counts planned in this batch take priority over the files on disk.
    if (known != written_.constEnd()) {
        return *known;
    }
    return pageCount_(path);
}

QString SeveralCodesMessage(const QList<int>& pages) {
    QStringList numbers;
    for (const int page : pages) {
        numbers.append(QString::number(page + 1));
    }
    return QStringLiteral("หน้าเหล่านี้มีหลายรหัส จึงเก็บไว้ตามรหัสแรก : ") + numbers.join(QStringLiteral(", "));
}
