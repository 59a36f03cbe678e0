/*
 * Turns the codes read from a batch's pages into steps that name, for each page, its page file and
 * its position there. PlanIpdBatch walks the pages in order. pageCodeText picks the page's one
 * code, BatchNamer::targetFor maps it to a file name, and BatchNamer::place decides whether the
 * page starts that file or is inserted into one the batch already named or one waiting in the
 * folder. BatchNamer carries state from page to page: the current file, the admission prefix and
 * the page counts of the files named so far. The first failed, ambiguous, unnamable or unreadable
 * page stops the plan, and the steps before it are kept.
 */
#include "capture/ipd_batch_plan.h"

#include "capture/code_file_name.h"
#include "platform/os/app_paths.h"

#include <QMap>

#include <algorithm>
#include <exception>

namespace {

// A code of at most this many characters is used whole as the admission prefix; a longer code
// keeps this many characters as the prefix.
constexpr int AnLength = 9;
// On any page after the first, a code at least this long goes under the prefix already in use, as
// prefix + "x12".
constexpr int LongCodeLength = 12;

// Leading and trailing blanks and control characters off.
QString trimmedCode(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Comparing with ' ' covers the space and every code point below it, which are the C0 control
    // characters.
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// text is the page's chosen code; ambiguous is set once two different non-blank codes are seen.
struct CodeText {
    QString text;
    bool ambiguous = false;
};

// The one code of the page; codes that are the same text count once, blank ones not at all.
CodeText pageCodeText(const QStringList& codes) {
    CodeText result;
    for (const QString& code : SelectIpdPageCodes(codes)) {
        const QString text = trimmedCode(code);
        // Each text is compared only with the last distinct one. For example, "A", "B", "A" sets
        // ambiguous at "B", and ambiguous stays set after that.
        if (text.isEmpty() || text == result.text)
            continue;
        if (!result.text.isEmpty())
            result.ambiguous = true;
        result.text = text;
    }
    return result;
}

// The file of a base name; empty when the name is no file or one the folder's own handling uses.
QString fileFor(const QString& baseName) {
    // Empty when the code gives no file-system-safe name, or gives a name the inpatient folder
    // keeps for itself.
    const QString safe = SafeFileNameFromCode(baseName);
    return safe.isEmpty() || IsReservedBaseName(safe, WorkFolderKind::Inpatient) ? QString() : safe + ".tif";
}

class BatchNamer {
public:
    explicit BatchNamer(const IpdWaitingFiles& waitingFiles) : waiting_(waitingFiles) {}

    // The file name of page i, empty when the code names no file.
    QString targetFor(int i, const QString& code) {
        // A blank code continues the current file on any page after the first. On the first page
        // it gets a fresh "nobarcode" name.
        if (code.isEmpty() && i > 0)
            return currentFile_;
        if (code.isEmpty()) {
            // The name is checked against the batch's own files as well as the waiting ones.
            // chopped(4) drops the ".tif", so the prefix becomes the base name.
            const QString file = NoBarcodeFileName([this](const QString& name) { return exists(name); });
            an_ = file.chopped(4);
            return file;
        }
        // Worked examples: "123456789" gives "123456789.tif". "12345678901" gives prefix
        // "123456789" and "123456789x01.tif". On the first page, a code of 12 or more characters
        // also ends here and uses characters 10 and 11.
        if (code.size() <= AnLength) {
            an_ = code;
            return fileFor(an_);
        }
        if (i > 0 && code.size() >= LongCodeLength)
            return fileFor(an_ + QStringLiteral("x12"));
        an_ = code.left(AnLength);
        return fileFor(an_ + 'x' + code.mid(AnLength, 2));
    }

    // Throws when the waiting file the page goes into cannot be read.
    IpdPlanStep place(int i, const QString& fileName) {
        // The first page always starts its file, replacing any waiting file of that name. A later
        // page starts a file only when neither the batch nor the folder has one of that name.
        IpdPlanStep step{i, fileName, 0, i == 0 || !exists(fileName)};
        if (step.startsNewFile) {
            pageCounts_[fileName] = 1;
        } else {
            const int pages = pageCount(fileName);
            // Clamped to the file's length. Page 3 going into a waiting file of 2 pages is
            // inserted at 2, the end; page 1 going into a 5-page file is inserted at 1.
            step.insertIndex = std::min(i, pages);
            // The grown count is kept, so later pages of this file see it without asking the
            // folder again.
            pageCounts_[fileName] = pages + 1;
        }
        currentFile_ = fileName;
        return step;
    }

private:
    // Files the batch already named are answered from the map; only the other files are looked up
    // in the folder.
    bool exists(const QString& fileName) const {
        return pageCounts_.contains(fileName) || waiting_.exists(fileName);
    }
    int pageCount(const QString& fileName) const {
        const auto known = pageCounts_.constFind(fileName);
        // A file's count is read from the folder once at most. After its first place, the map
        // holds the count, and a read failure there throws out of place.
        return known != pageCounts_.constEnd() ? *known : waiting_.pageCount(fileName);
    }

    // Held by reference, so the IpdWaitingFiles must outlive the namer.
    const IpdWaitingFiles& waiting_;
    QMap<QString, int> pageCounts_; // of the files the batch names so far
    QString an_;
    QString currentFile_;
};

// Fills in the file name, the page's 1-based number and the reader's detail.
QString UnreadableWaitingFileText(const QString& fileName, int page, const QString& detail) {
    return QStringLiteral("ไฟล์ %1 ที่รอนำเข้าเปิดอ่านไม่ได้ จึงใส่หน้า %2 ลงไปไม่ได้ "
                          "ลบหรือเปลี่ยนชื่อไฟล์นี้ที่ \"ไฟล์ที่รอนำเข้า\" : %3")
        .arg(fileName)
        .arg(page + 1)
        .arg(detail);
}

// Takes the plan by value and returns it with the error set; the steps already appended stay.
IpdBatchPlan stopped(IpdBatchPlan plan, int i, const QString& text) {
    plan.error = IpdPlanError{i, text};
    return plan;
}

} // namespace

QString IpdWorkFolder() { return GetTempFolder() + "zevi/"; }

// Worked examples: lengths 3 and 5 keep the second code; lengths 4 and 4 keep the first. Codes
// past the third are kept in every case, and with no strictly longest of the first three, all
// codes stay.
QStringList SelectIpdPageCodes(QStringList codes) {
    if (codes.size() == 2) {
        codes.removeAt(codes[1].size() > codes[0].size() ? 0 : 1);
        return codes;
    }
    if (codes.size() < 3)
        return codes;
    const qsizetype a = codes[0].size(), b = codes[1].size(), c = codes[2].size();
    if (c > a && c > b) {
        codes.remove(0, 2);
    } else if (b > a && b > c) {
        // Index 2 is removed before index 0, so that index 2 still names the third code when it is
        // removed.
        codes.removeAt(2);
        codes.removeAt(0);
    } else if (a > b && a > c) {
        codes.remove(1, 2);
    }
    return codes;
}

IpdBatchPlan PlanIpdBatch(const QList<IpdPageRead>& pages, const IpdWaitingFiles& waitingFiles) {
    IpdBatchPlan plan;
    BatchNamer namer(waitingFiles);
    for (int i = 0; i < pages.size(); ++i) {
        const IpdPageRead& page = pages[i];
        if (page.failed)
            return stopped(plan, i, page.errorText);
        const CodeText code = pageCodeText(page.codes);
        // The message lists the selected codes, not the raw ones read from the page.
        if (code.ambiguous)
            return stopped(plan, i,
                           QStringLiteral("หน้า %1 มีบาร์โค้ดมากกว่าหนึ่งรหัส: %2")
                               .arg(i + 1)
                               .arg(SelectIpdPageCodes(page.codes).join(QStringLiteral(", "))));
        const QString fileName = namer.targetFor(i, code.text);
        if (fileName.isEmpty())
            return stopped(
                plan, i, QStringLiteral("บาร์โค้ด \"%1\" ของหน้า %2 ใช้เป็นชื่อไฟล์ไม่ได้").arg(code.text).arg(i + 1));
        // Only the folder's page count can throw here. That failure becomes the message that names
        // the waiting file.
        try {
            plan.steps.append(namer.place(i, fileName));
        } catch (const std::exception& e) {
            return stopped(plan, i, UnreadableWaitingFileText(fileName, i, QString::fromUtf8(e.what())));
        }
    }
    return plan;
}
