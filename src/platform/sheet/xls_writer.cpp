/*
 * Builds a BIFF8 workbook stream in memory and wraps it in a compound file as its "Workbook"
 * stream. BuildXlsWorkbook first checks the sheet name and runs planStrings. planStrings scans
 * every cell once to enforce the limits and to collect the distinct texts for the shared string
 * table, so a limit error is thrown before any record is written. The stream holds the workbook
 * globals first, then the worksheet. The BOUNDSHEET record's offset field is patched once the
 * worksheet's start is known. Cells refer to text by SST index and to formatting by fixed XF
 * indices.
 */
#include "platform/sheet/xls_writer.h"

#include "platform/os/atomic_file.h"
#include "platform/sheet/biff_stream.h"
#include "platform/sheet/compound_file.h"

#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// This is the largest body SstWriter puts in one record. Beyond it, the string table continues in
// CONTINUE records.
constexpr qsizetype kMaxRecordBody = 8224;
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellChars = 32767;

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kCodepage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031,
                  kFormat = 0x041E, kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC,
                  kContinue = 0x003C, kExtSst = 0x00FF, kDimensions = 0x0200, kWindow2 = 0x023E,
                  kLabelSst = 0x00FD, kNumber = 0x0203;

// writeStyles emits 15 style XFs first, so the three cell XFs land at indices 15, 16 and 17.
constexpr quint16 kXfGeneral = 15, kXfDate = 16, kXfDateTime = 17;
// These formats are written by writeStyles and referenced by the date and date-time XFs.
constexpr quint16 kFormatDate = 164, kFormatDateTime = 165;

[[noreturn]] void limit(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

QByteArray bof(quint16 kind) {
    ByteWriter b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x00000006);
    return b.data();
}

void writeFonts(ByteWriter& out) {
    const QString name = QStringLiteral("Tahoma");
    for (int i = 0; i < 5; ++i) { // index 4 is never used by readers; Excel expects it present
        ByteWriter b;
        b.u16(200);
        b.u16(0);
        b.u16(0x7FFF);
        b.u16(400);
        b.u16(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        b.u8(0);
        // The name is written as a character count followed by the flag 1, which marks the
        // characters as UTF-16, as in the SST.
        b.u8(quint8(name.size()));
        b.u8(1);
        b.utf16(name);
        WriteRecord(out, kFont, b.data());
    }
}

void writeFormat(ByteWriter& out, quint16 index, const QString& format) {
    ByteWriter b;
    b.u16(index);
    b.u16(quint16(format.size()));
    b.u8(1);
    b.utf16(format);
    WriteRecord(out, kFormat, b.data());
}

void writeXf(ByteWriter& out, quint16 format, bool style, quint8 usedAttributes) {
    ByteWriter b;
    b.u16(0);
    b.u16(format);
    b.u16(style ? 0xFFF5 : 0x0001);
    b.u8(0x20);
    b.u8(0);
    b.u8(0);
    b.u8(usedAttributes);
    b.u32(0);
    b.u32(0);
    b.u16(0x20C0);
    WriteRecord(out, kXf, b.data());
}

void writeStyles(ByteWriter& out) {
    writeFormat(out, kFormatDate, QStringLiteral("dd/mm/yyyy"));
    writeFormat(out, kFormatDateTime, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
    // Fifteen style XFs have to come before the cell XFs for kXfGeneral, kXfDate and kXfDateTime
    // to point at the right entries.
    for (int i = 0; i < 15; ++i)
        writeXf(out, 0, true, i == 0 ? 0x00 : 0xF4);
    writeXf(out, 0, false, 0x00);
    writeXf(out, kFormatDate, false, 0x04);
    writeXf(out, kFormatDateTime, false, 0x04);
    ByteWriter style;
    style.u16(0x8000);
    style.u8(0);
    style.u8(0xFF);
    WriteRecord(out, kStyle, style.data());
}

// Writes SST with its CONTINUE records, then EXTSST.
class SstWriter {
public:
    explicit SstWriter(ByteWriter& out) : m_out(out) {}

    // total counts every text cell, repeats included, while the second count is the number of
    // distinct strings. Every eighth string starts an EXTSST bucket.
    void write(const QStringList& strings, quint32 total) {
        m_kind = kSst;
        m_body.u32(total);
        m_body.u32(quint32(strings.size()));
        for (qsizetype i = 0; i < strings.size(); ++i)
            writeString(strings[i], i % 8 == 0);
        flush();
        ByteWriter ext;
        // Each bucket covers 8 strings, matching i % 8. It stores the string's absolute stream
        // position and its offset within its record, followed by two zero bytes.
        ext.u16(8);
        for (const auto& [position, offset] : m_buckets) {
            ext.u32(position);
            ext.u16(offset);
            ext.u16(0);
        }
        WriteRecord(m_out, kExtSst, ext.data());
    }

private:
    // After the first record, every record written holds a CONTINUE, and a fresh body starts
    // empty.
    void flush() {
        WriteRecord(m_out, m_kind, m_body.data());
        m_body = ByteWriter();
        m_kind = kContinue;
    }

    void writeString(const QString& s, bool bucket) {
        // A string's length and flag take 3 bytes and its first character 2 more, so a string
        // never starts with fewer than 5 bytes left. Its header is therefore never split across
        // records.
        if (kMaxRecordBody - m_body.size() < 5)
            flush();
        if (bucket)
            m_buckets.append({quint32(m_out.size() + 4 + m_body.size()), quint16(4 + m_body.size())});
        m_body.u16(quint16(s.size()));
        m_body.u8(1);
        qsizetype done = 0;
        while (done < s.size()) {
            // Room is counted in whole characters, so a single leftover byte stays unused.
            qsizetype room = (kMaxRecordBody - m_body.size()) / 2;
            if (room == 0) {
                flush();
                m_body.u8(1); // the continued characters are UTF-16 too
                // The new CONTINUE body holds the flag byte, leaving (8224 - 1) / 2 = 4111
                // characters.
                room = (kMaxRecordBody - 1) / 2;
            }
            const qsizetype n = std::min(room, s.size() - done);
            m_body.utf16(s.mid(done, n));
            done += n;
        }
    }

    ByteWriter& m_out;
    ByteWriter m_body;
    quint16 m_kind = kSst;
    QList<QPair<quint32, quint16>> m_buckets;
};

// strings keeps the distinct texts in first-seen order, and index maps each text to its SST
// position. total counts text cells, and columns is the width of the widest row.
struct CellPlan {
    QStringList strings;
    QHash<QString, quint32> index;
    quint32 total = 0;
    quint16 columns = 0;
};

CellPlan planStrings(const std::vector<SheetRow>& rows) {
    if (rows.size() > size_t(kMaxRows))
        limit(QStringLiteral("A worksheet holds at most %1 rows").arg(kMaxRows));
    CellPlan plan;
    for (const SheetRow& row : rows) {
        if (row.size() > size_t(kMaxColumns))
            limit(QStringLiteral("A worksheet holds at most %1 columns").arg(kMaxColumns));
        plan.columns = std::max(plan.columns, quint16(row.size()));
        for (const SheetCell& cell : row) {
            const QString* text = std::get_if<QString>(&cell);
            if (!text)
                continue;
            if (text->size() > kMaxCellChars)
                limit(QStringLiteral("A cell holds at most %1 characters").arg(kMaxCellChars));
            ++plan.total;
            // A repeated text keeps its first index. For example, cells "a", "b", "a" give strings
            // [a, b], indices 0, 1, 0 and a total of 3.
            if (!plan.index.contains(*text)) {
                plan.index.insert(*text, quint32(plan.strings.size()));
                plan.strings.append(*text);
            }
        }
    }
    return plan;
}

// The result is whole days since 1899-12-30 plus the fraction of the day elapsed. For example,
// 1900-01-01 12:00 gives 2 + 43200000 / 86400000 = 2.5.
double excelDate(const QDateTime& dt) {
    static const QDate epoch(1899, 12, 30);
    return double(epoch.daysTo(dt.date())) + double(dt.time().msecsSinceStartOfDay()) / 86400000.0;
}

void writeNumber(ByteWriter& out, quint16 row, quint16 col, quint16 xf, double value) {
    ByteWriter b;
    b.u16(row);
    b.u16(col);
    b.u16(xf);
    b.f64(value);
    WriteRecord(out, kNumber, b.data());
}

void writeCell(ByteWriter& out, quint16 row, quint16 col, const SheetCell& cell, const CellPlan& plan) {
    // Empty cells (monostate) and invalid dates or date-times write no record, so those cells stay
    // blank.
    if (const QString* text = std::get_if<QString>(&cell)) {
        ByteWriter b;
        b.u16(row);
        b.u16(col);
        b.u16(kXfGeneral);
        b.u32(plan.index.value(*text));
        WriteRecord(out, kLabelSst, b.data());
    } else if (const double* number = std::get_if<double>(&cell)) {
        writeNumber(out, row, col, kXfGeneral, *number);
    } else if (const QDate* date = std::get_if<QDate>(&cell)) {
        if (date->isValid())
            writeNumber(out, row, col, kXfDate, excelDate(QDateTime(*date, QTime(0, 0))));
    } else if (const QDateTime* dateTime = std::get_if<QDateTime>(&cell)) {
        if (dateTime->isValid())
            writeNumber(out, row, col, kXfDateTime, excelDate(*dateTime));
    }
}

void writeSheet(ByteWriter& out, const std::vector<SheetRow>& rows, const CellPlan& plan) {
    WriteRecord(out, kBof, bof(0x0010));
    ByteWriter dim;
    dim.u32(0);
    dim.u32(quint32(rows.size()));
    dim.u16(0);
    dim.u16(plan.columns);
    dim.u16(0);
    WriteRecord(out, kDimensions, dim.data());
    WriteRecord(out, kWindow2, QByteArray::fromHex("B60600000000400000000000000000000000"));
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            writeCell(out, quint16(r), quint16(c), rows[r][c], plan);
    WriteRecord(out, kEof, QByteArray());
}

void checkSheetName(const QString& name) {
    static const QRegularExpression bad(QStringLiteral("[:\\\\/?*\\[\\]]"));
    if (name.isEmpty() || name.size() > 31 || name.contains(bad))
        limit(QStringLiteral("\"%1\" cannot name a worksheet").arg(name));
}

} // namespace

QByteArray BuildXlsWorkbook(const QString& sheetName, const std::vector<SheetRow>& rows) {
    checkSheetName(sheetName);
    const CellPlan plan = planStrings(rows);
    ByteWriter out;
    WriteRecord(out, kBof, bof(0x0005));
    WriteRecord(out, kCodepage, QByteArray::fromHex("B004"));
    WriteRecord(out, kWindow1, QByteArray::fromHex("000000000040002038000000000001005802"));
    writeFonts(out);
    writeStyles(out);

    ByteWriter sheet;
    // Zero is a placeholder for the worksheet's offset.
    sheet.u32(0); // position of the sheet's BOF, set below
    sheet.u8(0);
    sheet.u8(0);
    sheet.u8(quint8(sheetName.size()));
    sheet.u8(1);
    sheet.utf16(sheetName);
    // The record will start at out.size(), so skipping its 4-byte type and size lands on the
    // placeholder.
    const qsizetype positionAt = out.size() + 4;
    WriteRecord(out, kBoundSheet, sheet.data());
    SstWriter(out).write(plan.strings, plan.total);
    WriteRecord(out, kEof, QByteArray());

    // The worksheet starts right after the globals' EOF. Its offset is written little-endian into
    // the placeholder.
    const quint32 sheetStart = quint32(out.size());
    for (int i = 0; i < 4; ++i)
        out.data()[positionAt + i] = char((sheetStart >> (8 * i)) & 0xFF);
    writeSheet(out, rows, plan);
    return BuildCompoundFile(QStringLiteral("Workbook"), out.data());
}

void WriteXlsFile(const QString& fileName, const QString& sheetName, const std::vector<SheetRow>& rows) {
    // A limit error is thrown while building, before WriteFileAtomically is called.
    WriteFileAtomically(fileName, BuildXlsWorkbook(sheetName, rows));
}
