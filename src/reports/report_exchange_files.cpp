/*
 * Builds the paths of the exchange files in the temporary folder and converts their texts to and
 * from TIS-620 bytes. One codec, built on first use, serves every conversion here. Encoding errors
 * and open failures come back as std::runtime_error naming the file.
 */
#include "reports/report_exchange_files.h"

#include "platform/db/charset_codec.h"
#include "platform/db/db_error.h"
#include "platform/os/app_paths.h"
#include "platform/os/atomic_file.h"

#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace {

const CharsetCodec& tis620() {
    static const CharsetCodec codec = CharsetCodec::ForName(QStringLiteral("tis620"));
    return codec;
}

} // namespace

QString ExchangeFilePath(const char* name) { return GetTempFolder() + QLatin1String(name); }

QString AsLoadedCopyPath(const char* name) { return GetTempFolder() + u'o' + QLatin1String(name); }

QString PageImagePath(int n) { return GetTempFolder() + QStringLiteral("JPG_%1.jpg").arg(n); }

QByteArray ExchangeTextBytes(const QString& text, const QString& fileName) {
    try {
        return tis620().encode(text);
    } catch (const DbError& e) {
        // The codec's DbError is rethrown as std::runtime_error so that callers see the file name
        // along with the reason.
        throw std::runtime_error(
            QStringLiteral("เขียนไฟล์ %1 ไม่ได้: %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
    }
}

QByteArray ReadExchangeBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
    return file.readAll();
}

QString ReadExchangeText(const QString& fileName) { return tis620().decode(ReadExchangeBytes(fileName)); }

QByteArray ParamFileBytes(const QStringList& values) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QByteArray bytes;
    // value is a copy, so the replace leaves the caller's list alone; e.g. {"a\nb", "c"} gives "a
    // b\r\nc\r\n", and an empty list gives no bytes.
    for (QString value : values) {
        value.replace(lineBreak, QStringLiteral(" "));
        bytes += ExchangeTextBytes(value, QLatin1String(ExchangeFile::Params)) + "\r\n";
    }
    return bytes;
}

void WriteParamFile(const QStringList& values) {
    // The bytes are encoded in full before the write begins, so a character TIS-620 cannot carry
    // throws before the file is touched.
    WriteFileAtomically(ExchangeFilePath(ExchangeFile::Params), ParamFileBytes(values));
}
