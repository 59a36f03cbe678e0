/*
 * Builds the inpatient monthly table names and backup folders from a discharge year and month, and
 * gives the CREATE statement for such a table.
 */
#include "capture/ipd_monthly_table.h"

#include "platform/db/connection.h"

#include <QDir>
#include <QRegularExpression>

std::optional<QString> IpdMonthlyTableName(const QString& year, const QString& month) {
    // The whole name is matched, so a year of four digits and a month from 01 to 12 are needed: a
    // month "7" or a year "abc" gives nothing rather than a malformed table name.
    static const QRegularExpression pattern(QStringLiteral("^zev_ipd_[0-9]{4}_(0[1-9]|1[0-2])$"));
    const QString name = QStringLiteral("zev_ipd_") + year + '_' + month;
    if (!pattern.match(name).hasMatch())
        return std::nullopt;
    return name;
}

QString IpdMonthlyTableCreateStatement(const Connection& session, const QString& table) {
    // The name goes through the session's identifier quoting. year_month_id is the row key, and
    // the other keys serve lookups by an with category_id and by hn.
    return QStringLiteral("CREATE TABLE ") + QString::fromLatin1(session.QuoteIdentifier(table)) +
           QStringLiteral(
               " (  `year_month_id` int(11) NOT NULL,  `year_en` varchar(4) DEFAULT NULL,  "
               "`month` varchar(2) DEFAULT NULL,  `hn` varchar(12) DEFAULT NULL,  `an` varchar(25) "
               "DEFAULT NULL,  `category_id` varchar(5) DEFAULT NULL,  `spclty` varchar(2) DEFAULT "
               "NULL,  `count_page` int(5) DEFAULT NULL,  `image` longblob,  `pdf` longblob,  "
               "PRIMARY KEY (`year_month_id`),  KEY `an` (`an`, `category_id`),  KEY `hn` (`hn`) ) "
               "ENGINE=MyISAM DEFAULT CHARSET=tis620 ");
}

QString IpdBackupFolder(const QString& root, const QString& year, const QString& month) {
    // cleanPath folds a doubled slash from a root that ends in "/" and drops the trailing slash,
    // so the slash is appended again afterwards.
    return QDir::cleanPath(root + QStringLiteral("/ipd/") + year + '_' + month) + '/';
}
