/*
 * Implements the script host: the constructor prepares the globals dataset and wires each
 * interpreter's callbacks to member functions of this host, the value callbacks answering through
 * the program or form table of AnswerScriptHostRow and the source callbacks reading unit and form
 * files. The context accessors hand the rows the data module's queries and datasets.
 * ScriptPrintValues swaps the report parameters for one print and restores them afterwards, and a
 * single file-scope pointer records the installed host, cleared when that host is destroyed.
 */
#include "core/script_host.h"

#include "core/script_host_rows.h"
#include "core/zev_dsdmu.h"
#include "platform/db/charset_codec.h"
#include "platform/os/app_paths.h"
#include "platform/script/script_error.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Not owning; only InstallScriptHost and the destructor of the host it points to change it.
ScriptHost* installedHost = nullptr;

FieldDef textField(const char* name) {
    FieldDef def;
    def.name = QString::fromLatin1(name);
    def.type = FieldType::String;
    def.size = 200;
    return def;
}

// The readable file's path, or nullopt when it does not exist.
std::optional<QString> readableFile(const QString& name) {
    const QString path = AppReadableFile(name);
    return QFileInfo::exists(path) ? std::optional(path) : std::nullopt;
}

// A unit file is in the program's 8-bit character set unless it starts with UTF-8's byte-order mark.
QString unitText(const QByteArray& bytes) {
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    // The three mark bytes are stripped so the decoded text does not begin with a U+FEFF
    // character.
    if (bytes.startsWith(utf8Mark))
        return QString::fromUtf8(bytes.mid(utf8Mark.size()));
    // Any file without the mark, including UTF-8 written without one, is decoded with the tis620
    // codec.
    return CharsetCodec::ForName(QStringLiteral("tis620")).decode(bytes);
}

bool readUnit(const QString& name, QString& source) {
    const auto path = readableFile(name);
    // A missing file returns false so the interpreter treats the unit as unanswered; only a file
    // that exists but cannot be opened throws.
    if (!path)
        return false;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw ScriptError(QStringLiteral("อ่านไฟล์สคริปต์ไม่ได้ %1: %2").arg(*path, file.errorString()), 0);
    source = unitText(file.readAll());
    return true;
}

bool findForm(const QString& name, QString& fileName) {
    const auto path = readableFile(name);
    // fileName is left untouched when the file is missing.
    if (path)
        fileName = *path;
    return path.has_value();
}

} // namespace

ScriptHost::ScriptHost(ReportParameters& parameters, QDateTime& dateselect1, QDateTime& dateselect2)
    : m_parameters(&parameters), m_dateselect1(dateselect1), m_dateselect2(dateselect2) {
    // The globals rows look names up with FindKey on a single Name value, which relies on the Name
    // index set here once the dataset is open.
    GlobalDataset.SetFieldDefs({textField("Name"), textField("Value")});
    GlobalDataset.Open();
    GlobalDataset.SetIndexFieldNames(QStringLiteral("Name"));
    // Goes through ValueCallback, whose lambda calls the virtual JvInterGetValue only when a
    // script asks, so an override in a derived host answers even though this registration runs in
    // the base constructor.
    JvInter.setValueCallback(ValueCallback());
    // The lambdas keep this; the host cannot be copied and owns the interpreters, so the pointer
    // stays valid for as long as they can call it.
    JvInterFm.setValueCallback(
        [this](const QString& identifier, const ScriptArgs& args, ScriptValue& result) {
            return JvInterFmGetValue(identifier, args, result);
        });
    JvInterFm.setUnitSourceCallback(
        [this](const QString& unit, QString& source) { return JvInterFmGetUnitSource(unit, source); });
    JvInterFm.setFormFileCallback(
        [this](const QString& unit, QString& fileName) { return JvInterFmGetDfmFileName(unit, fileName); });
    JvInterpreterFm1.setUnitSourceCallback(
        [this](const QString& unit, QString& source) { return JvInterpreterFm1GetUnitSource(unit, source); });
    JvInterpreterFm1.setFormFileCallback([this](const QString& unit, QString& fileName) {
        return JvInterpreterFm1GetDfmFileName(unit, fileName);
    });
}

ScriptHost::~ScriptHost() {
    // Clears the installed pointer only when it is this host, so destroying another host leaves
    // the installed one in place.
    if (installedHost == this)
        installedHost = nullptr;
}

bool ScriptHost::JvInterGetValue(const QString& identifier, const ScriptArgs& args, ScriptValue& result) {
    return AnswerScriptHostRow(ScriptHostTable::Program, *this, identifier, args, result);
}

ScriptValueCallback ScriptHost::ValueCallback() {
    return [this](const QString& identifier, const ScriptArgs& args, ScriptValue& result) {
        return JvInterGetValue(identifier, args, result);
    };
}

bool ScriptHost::JvInterFmGetValue(const QString& identifier, const ScriptArgs& args, ScriptValue& result) {
    return AnswerScriptHostRow(ScriptHostTable::Form, *this, identifier, args, result);
}

bool ScriptHost::JvInterFmGetUnitSource(const QString&, QString& source) {
    return readUnit(QStringLiteral("vizor.pas"), source);
}

bool ScriptHost::JvInterFmGetDfmFileName(const QString&, QString& fileName) {
    return findForm(QStringLiteral("vizor.dfm"), fileName);
}

bool ScriptHost::JvInterpreterFm1GetUnitSource(const QString&, QString& source) {
    // The unit asked for is ignored; with fcurrent_interpreter_unitname "report1" the file read is
    // vizor_script/report1.pas.
    return readUnit(QStringLiteral("vizor_script/") + fcurrent_interpreter_unitname + QStringLiteral(".pas"),
                    source);
}

bool ScriptHost::JvInterpreterFm1GetDfmFileName(const QString&, QString& fileName) {
    return findForm(QStringLiteral("vizor_script/") + fcurrent_interpreter_unitname + QStringLiteral(".dfm"),
                    fileName);
}

Query& ScriptHost::zquery() { return DataModule().ZMySqlQuery3; }
Query& ScriptHost::zquery2() { return DataModule().ZMySqlQuery2; }
ClientDataSet& ScriptHost::bcds1() { return DataModule().BCDS1; }
ClientDataSet& ScriptHost::bcds2() { return DataModule().BCDS2; }
ClientDataSet& ScriptHost::fcds3() { return DataModule().FCDS3; }

ScriptPrintValues::ScriptPrintValues(ScriptHost& host, ReportParameters& parameters)
    : m_host(host), m_previous(host.m_parameters) {
    // The parameters given must outlive the guard, since the host points at them until the
    // destructor runs.
    m_host.m_parameters = &parameters;
}

ScriptPrintValues::~ScriptPrintValues() { m_host.m_parameters = m_previous; }

void InstallScriptHost(ScriptHost* host) { installedHost = host; }

ScriptHost* CurrentScriptHost() { return installedHost; }
