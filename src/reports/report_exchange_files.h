#pragma once
// The files through which a report template travels between the store, the report engine, the
// interpreter and the editors; all lie directly in the temporary folder.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ExchangeFile {
inline constexpr char Template[] = "Rodiro-Report.RTM";
inline constexpr char Sql[] = "Rodiro-Report.SQL";
inline constexpr char Script[] = "Rodiro-Script.pas";
inline constexpr char ScriptForm[] = "Rodiro-Script.dfm";
inline constexpr char ScriptSql[] = "Rodiro-Script.SQL";
inline constexpr char Params[] = "Rodiro-param.txt";
inline constexpr char ReportData[] = "report.cds";
inline constexpr char RestoreTemplate[] = "restore.RTM";
inline constexpr char RestoreSql[] = "restore.sql";
inline constexpr char RestoreScript[] = "restore.pas";
} // namespace ExchangeFile

// The path of an exchange file in the temporary folder.
QString ExchangeFilePath(const char* name);
// The as-loaded copy of an exchange file: "o" + its name.
QString AsLoadedCopyPath(const char* name);
// "JPG_<n>.jpg", n from 1.
QString PageImagePath(int n);

// A text column as the file holds it: TIS-620 bytes, its line breaks as stored. Throws
// std::runtime_error naming the file for a character TIS-620 cannot carry.
QByteArray ExchangeTextBytes(const QString& text, const QString& fileName);
// A text file read back; throws std::runtime_error ("cannot open") when it cannot be read.
QString ReadExchangeText(const QString& fileName);
QByteArray ReadExchangeBytes(const QString& fileName);

// "Rodiro-param.txt": one value a line, each line ended by CR LF, TIS-620; a value's own line
// breaks become blanks so that line i stays value i.
QByteArray ParamFileBytes(const QStringList& values);
void WriteParamFile(const QStringList& values);
