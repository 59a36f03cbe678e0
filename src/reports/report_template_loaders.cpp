/*
 * Copies the template, SQL, script and script form columns of one reporttemplate row into their
 * exchange files, and for the designer into as-loaded copies as well. Every file written here, and
 * the script SQL file, is removed before the row is fetched, so a missing row or a failed fetch
 * leaves no file of an earlier template behind. The row is fetched into the data module's shared
 * fcds, which load closes on every exit, including an exception.
 */
#include "reports/report_template_loaders.h"

#include "core/zev_dsdmu.h"
#include "platform/os/atomic_file.h"
#include "reports/report_exchange_files.h"

#include <QFile>
#include <QScopeGuard>

#include <stdexcept>

namespace {

struct ColumnFile {
    const char* column;
    const char* file;
    bool binary;
};

// Only the template column is binary and is written as raw bytes; the three text columns go
// through ExchangeTextBytes for the file they land in.
constexpr ColumnFile kColumnFiles[] = {
    {"template", ExchangeFile::Template, true},
    {"sqltext", ExchangeFile::Sql, false},
    {"script", ExchangeFile::Script, false},
    {"script_dfm", ExchangeFile::ScriptForm, false},
};

// An absent file is accepted; one that exists but cannot be removed stops the whole load before
// anything is fetched.
void removeFile(const QString& path) {
    if (QFile::exists(path) && !QFile::remove(path))
        throw std::runtime_error(QStringLiteral("ลบไฟล์เก่าไม่ได้: %1").arg(path).toStdString());
}

QByteArray columnBytes(ClientDataSet& row, const ColumnFile& c, const QString& path) {
    const DbValue value = row.FieldByName(QLatin1String(c.column)).Value();
    return c.binary ? value.toBytes() : ExchangeTextBytes(value.toString(), path);
}

bool load(DataStore store, const QString& name, bool withCopies) {
    removeFile(ExchangeFilePath(ExchangeFile::ScriptSql));
    for (const ColumnFile& c : kColumnFiles) {
        removeFile(ExchangeFilePath(c.file));
        if (withCopies)
            removeFile(AsLoadedCopyPath(c.file));
    }
    ClientDataSet& fcds = DataModule().fcds;
    const auto closeRow = qScopeGuard([&fcds] { fcds.Close(); });
    FetchReportTemplateRow(store, name);
    // Returns false with all target files already removed, so callers never find a partial older
    // set.
    if (!fcds.Active() || fcds.IsEmpty())
        return false;
    for (const ColumnFile& c : kColumnFiles) {
        const QByteArray bytes = columnBytes(fcds, c, ExchangeFilePath(c.file));
        WriteFileAtomically(ExchangeFilePath(c.file), bytes);
        // The copy gets the same bytes as the exchange file, so the designer later compares
        // against exactly what was loaded.
        if (withCopies)
            WriteFileAtomically(AsLoadedCopyPath(c.file), bytes);
    }
    return true;
}

} // namespace

void FetchReportTemplateRow(DataStore store, const QString& name) {
    ClientDataSet& fcds = DataModule().fcds;
    fcds.Close();
    fcds.SetData(
        GetDataSet(store, QStringLiteral("select * from reporttemplate where name = :name"), {name}));
}

bool LoadReportTemplate(DataStore store, const QString& name) { return load(store, name, false); }

bool HisLoadReportTemplate(const QString& name) { return LoadReportTemplate(DataStore::Hospital, name); }

bool ArchiveLoadReportTemplate(const QString& name) { return LoadReportTemplate(DataStore::Archive, name); }

bool LoadTemplateToTempFiles(DataStore store, const QString& name) { return load(store, name, true); }
