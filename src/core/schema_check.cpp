/*
 * Brings the archive schema up to what the program uses and sets program-wide values.
 * RunSchemaCheck sets the date format and globals, then walks kItems in order. For each item it
 * probes whether the table or column exists and, when the probe finds nothing, runs the item's
 * CREATE or ALTER; a refusal is shown and the walk moves on. Then it tests get_serialnumber,
 * recreating the function when the call fails, and shows a fatal message when it still fails or
 * returns 0. SqlRows carries each probe's result back from SchemaCheckDatabase.
 */
#include "core/schema_check.h"

#include "core/zev_dsdmu.h"
#include "platform/ui/dialog_service.h"

#include <exception>

namespace {

const char kCreateCoverSheet[] = R"sql(CREATE TABLE `zev_cover_sheet` (
  `cover_sheet_id` int(11) NOT NULL,
  `vn` varchar(30) DEFAULT NULL,
  `hn` varchar(20) DEFAULT NULL,
  `spclty` varchar(5) DEFAULT NULL,
  `active` varchar(2) DEFAULT NULL,
  `user_id` varchar(50) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  PRIMARY KEY (`cover_sheet_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620 )sql";

const char kCreateUserHistory[] = R"sql(CREATE TABLE `zev_user_history` (
  `user_history_id` int(11) NOT NULL,
  `user_id` varchar(50) DEFAULT NULL,
  `detail` varchar(200) DEFAULT NULL,
  `hn` varchar(12) DEFAULT NULL,
  `vn` varchar(25) DEFAULT NULL,
  `an` varchar(12) DEFAULT NULL,
  `history_date` datetime DEFAULT NULL,
  `computer` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`user_history_id`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 )sql";

const char kCreateSysVar[] = R"sql(CREATE TABLE `zev_sys_var` (
  `sys_name` varchar(250) NOT NULL,
  `sys_value` varchar(250) DEFAULT NULL,
  `sys_var_guid` varchar(38) DEFAULT NULL,
  `kav_guid` varchar(38) DEFAULT NULL,
  PRIMARY KEY (`sys_name`),
  KEY `ix_sys_var_guid` (`sys_var_guid`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 )sql";

const char kCreatePatch[] = R"sql(CREATE TABLE `zev_patch` (
  `filename` varchar(50),
  `version` varchar(20) DEFAULT NULL,
  `url` varchar(250) DEFAULT NULL,
  `patch_type` varchar(50) DEFAULT NULL,
  `size` int(11) DEFAULT NULL,
  PRIMARY KEY (`filename`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620 )sql";

const char kCreateUserRequest[] = R"sql(CREATE TABLE `zev_user_request` (
  `user_request_id` int(11) NOT NULL,
  `user_id` varchar(50) DEFAULT NULL,
  `day_limit` varchar(3) DEFAULT NULL,
  `hn` varchar(12) DEFAULT NULL,
  `vn` varchar(25) DEFAULT NULL,
  `spclty` varchar(5) DEFAULT NULL,
  `an` varchar(12) DEFAULT NULL,
  `request_date` datetime DEFAULT NULL,
  `request_status` varchar(1) DEFAULT NULL,
  `computer` varchar(50) DEFAULT NULL,
  PRIMARY KEY (`user_request_id`),
  KEY `ix_hn` (`hn`),
  KEY `ix_vn` (`vn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 )sql";

const char kCreateReplicateSlave[] = R"sql(CREATE TABLE `replicate_slave` (
  `host` varchar(50) NOT NULL,
  `database` varchar(20) DEFAULT NULL,
  `username` varchar(20) DEFAULT NULL,
  `password` varchar(50) DEFAULT NULL,
  `slave_no` int(11) DEFAULT NULL,
  `init_wait` char(1) DEFAULT NULL,
  `kav_guid` char(38) DEFAULT NULL,
  KEY `ix_kav_guid` (`kav_guid`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 )sql";

const char kCreateReplicateLog[] = R"sql(CREATE TABLE `replicate_log` (
  `event_id` int(11) NOT NULL AUTO_INCREMENT,
  `event_time` datetime DEFAULT NULL,
  `client` varchar(20) DEFAULT NULL,
  `sql` longtext,
  UNIQUE KEY `event_id_unique` (`event_id`)
) ENGINE=MyISAM AUTO_INCREMENT=6692 DEFAULT CHARSET=tis620 )sql";

const char kCreateUserRequestPrint[] = R"sql(CREATE TABLE `zev_user_request_print` (
  `user_request_print_id` int(11) NOT NULL,
  `user_id` varchar(50) DEFAULT NULL,
  `print_detail` text,
  `request_date` datetime DEFAULT NULL,
  `request_status` varchar(1) DEFAULT NULL,
  `computer` varchar(50) DEFAULT NULL,
  `comment` varchar(250) DEFAULT NULL,
  PRIMARY KEY (`user_request_print_id`),
  KEY `ix_user_id` (`user_id`),
  KEY `ix_request_date` (`request_date`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 )sql";

const char kCreateUserRequestPrintDetail[] = R"sql(CREATE TABLE `zev_user_request_print_detail` (
  `user_request_print_detail_id` int(11) NOT NULL,
  `user_request_print_id` int(11) NOT NULL,
  `user_id` varchar(50) DEFAULT NULL,
  `hn` varchar(12) DEFAULT NULL,
  `vn` varchar(25) DEFAULT NULL,
  `spclty` varchar(5) DEFAULT NULL,
  `an` varchar(12) DEFAULT NULL,
  `request_date` datetime DEFAULT NULL,
  PRIMARY KEY (`user_request_print_detail_id`),
  KEY `ix_user_request_print_id` (`user_request_print_id`),
  KEY `ix_hn` (`hn`),
  KEY `ix_vn` (`vn`)
) ENGINE=InnoDB DEFAULT CHARSET=tis620 )sql";

const char kCreateSignatureTemplate[] = R"sql(CREATE TABLE `zev_signature_template` (
  `signature_id` int(11) NOT NULL,
  `template` blob,
  `cid` char(13) DEFAULT NULL,
  `flgn` varchar(150) DEFAULT NULL,
  `position_x` INT(11) DEFAULT NULL,
  `position_y` INT(11) DEFAULT NULL,
  PRIMARY KEY (`signature_id`),
  KEY `cid` (`cid`),
  KEY `flgn` (`flgn`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620 )sql";

const char kCreateVisitIpdHistory[] = R"sql(CREATE TABLE `zev_visit_ipd_history` (
  `visit_ipd_history_id` int(20) NOT NULL,
  `visit_ipd_id` int(20) NOT NULL,
  `an` varchar(30) NOT NULL,
  `hn` varchar(20) NOT NULL,
  `category_id` varchar(5) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  `staff` varchar(50) DEFAULT NULL,
  `ward` varchar(4) DEFAULT NULL,
  `last_staff` VARCHAR(50) DEFAULT NULL,
  `computer` VARCHAR(50) DEFAULT NULL,
  PRIMARY KEY (`visit_ipd_history_id`),
  KEY (`visit_ipd_id`),
  KEY `ix_an_hn` (`an`,`hn`,`category_id`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620 )sql";

const char kCreateCheckTable[] = R"sql(CREATE TABLE `zev_check_table` (
  `check_table_id` int(20) NOT NULL,
  `tablename` varchar(250) NOT NULL,
  `master_count` int(11) NOT NULL,
  `slave_count` int(11) NOT NULL,
  `compare` int(5) DEFAULT NULL,
  `last_update` datetime DEFAULT NULL,
  `staff` varchar(50) DEFAULT NULL,
  `computer` VARCHAR(50) DEFAULT NULL,
  `comment` VARCHAR(150) DEFAULT NULL,
  PRIMARY KEY (`check_table_id`),
  KEY (`tablename`)
) ENGINE=MyISAM DEFAULT CHARSET=tis620 )sql";

// Keeps a per-name counter in the serial table, with an empty name treated as 'test'. When no row
// has a non-null serial_no, it deletes null rows, inserts 0, then adds 1 and returns the value:
// the first call returns 1, the next 2. Every test call below advances the 'test' counter.
const char kCreateSerialFunction[] = R"sql(create function get_serialnumber(param1 varchar(150)) returns int
begin
  declare serial_exist int;
  declare xserial_no int;
  if param1 = '' then
    set param1 = 'test';
  end if;
  select count(*) into serial_exist from serial where name = param1 and serial_no is not null;
  if serial_exist = 0 then
    delete from serial where name = param1 and serial_no is null;
    insert into serial (name, serial_no) values (param1, 0);
  end if;
  update serial set serial_no = serial_no + 1 where name = param1;
  select serial_no into xserial_no from serial where name = param1;
  return xserial_no;
end)sql";

// One item of the check: a table (column empty) or a column, and the statement that adds it.
struct CheckItem {
    const char* table;
    const char* column;
    // table and column are read as Latin-1, while the statement is read as UTF-8.
    const char* statement;
};

// Items run from top to bottom. A column probe on a table the archive lacks is refused by the
// server, and because the probe is outside the try in bringTablesUp, that ends the check.
const CheckItem kItems[] = {
    {"zev_cover_sheet", "", kCreateCoverSheet},
    {"zev_user_history", "", kCreateUserHistory},
    {"zev_sys_var", "", kCreateSysVar},
    {"zev_other", "hn", "ALTER TABLE  `zev_other` ADD  `hn` VARCHAR(12) NULL "},
    {"zev_patch", "", kCreatePatch},
    {"zev_visit_loterry", "scan_date", "ALTER TABLE  `zev_visit_loterry` ADD  `scan_date` DATE NULL "},
    {"zev_visit_ipd", "scan_date", "ALTER TABLE  `zev_visit_ipd` ADD  `scan_date` DATE NULL "},
    {"zev_set_no", "date_regis", "ALTER TABLE  `zev_set_no` ADD  `date_regis` DATE NULL "},
    {"zev_set_no", "set_type", "ALTER TABLE  `zev_set_no` ADD  `set_type` varchar(5)\tNULL "},
    {"zev_user_request", "", kCreateUserRequest},
    {"replicate_slave", "", kCreateReplicateSlave},
    {"replicate_log", "", kCreateReplicateLog},
    {"zev_user_request_print", "", kCreateUserRequestPrint},
    {"zev_user_request_print_detail", "", kCreateUserRequestPrintDetail},
    {"zev_signature_template", "", kCreateSignatureTemplate},
    {"zev_visit_ipd_history", "", kCreateVisitIpdHistory},
    {"zev_check_table", "", kCreateCheckTable},
    {"zev_user", "zevviewer_status", "ALTER TABLE  `zev_user` ADD  `zevviewer_status` varchar(5)\tNULL "},
};

// A table item gives "show tables like'zev_patch' " and a column item gives "SHOW COLUMNS FROM
// zev_user where Field ='zevviewer_status' "; the names come only from kItems.
QString probeFor(const CheckItem& item) {
    const QString table = QString::fromLatin1(item.table);
    if (*item.column == '\0')
        return "show tables like'" + table + "' ";
    return "SHOW COLUMNS FROM " + table + " where Field ='" + QString::fromLatin1(item.column) + "' ";
}

// A probe with no row yields an invalid QVariant from firstValue, which counts as empty, and so
// does a NULL or "" first column; any non-empty text means the table or column is present.
bool isEmptyValue(const QVariant& value) {
    return value.isNull() || value.toString().isEmpty();
}

QString errorText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

// Only the statement is inside the try: a refused CREATE or ALTER is shown and the loop goes on,
// while a failing probe leaves this function.
void bringTablesUp(SchemaCheckDatabase& db) {
    for (const CheckItem& item : kItems) {
        if (!isEmptyValue(db.open(probeFor(item)).firstValue()))
            continue;
        try {
            db.execute(QString::fromUtf8(item.statement));
        } catch (const std::exception& e) {
            ShowMessage(errorText(e));
        }
    }
}

// The drop is tried first and its failure ignored, since the function may not exist yet.
// UseSerialFunction becomes true only when the test call returns a positive count; on an empty
// serial table that count is 1.
void createSerialFunction(SchemaCheckDatabase& db) {
    try {
        db.execute(QStringLiteral("drop function get_serialnumber "));
    } catch (const std::exception&) {
    }
    try {
        db.execute(QString::fromUtf8(kCreateSerialFunction));
        const SqlRows rows = db.open(QStringLiteral("select get_serialnumber('test') as cc"));
        UseSerialFunction = rows.value(0, QStringLiteral("cc")).toInt() > 0;
    } catch (const std::exception& e) {
        ShowMessage("Error while create function get_serialnumber \r" + errorText(e));
    }
}

// UseSerialFunction is set only by createSerialFunction, so when this first call succeeds it keeps
// the false given by RunSchemaCheck.
void checkSerialFunction(SchemaCheckDatabase& db) {
    try {
        db.open(QStringLiteral("select get_serialnumber('test') "));
    } catch (const std::exception&) {
        createSerialFunction(db);
    }
    // A second, independent call decides the outcome, so a function that exists but returns 0 also
    // ends in the fatal message.
    bool works = false;
    try {
        const SqlRows rows = db.open(QStringLiteral("select get_serialnumber('test') as cc "));
        works = rows.value(0, QStringLiteral("cc")).toInt() != 0;
    } catch (const std::exception&) {
    }
    // Covers both a thrown call and a result that is 0 or not a number.
    if (!works)
        ShowMessage(QStringLiteral("Fatal error : SerialNumber function error"));
}

} // namespace

QVariant SqlRows::firstValue() const {
    // Either no row, or a first row with no values, gives the invalid QVariant.
    if (rows.isEmpty() || rows.first().isEmpty())
        return {};
    return rows.first().first();
}

QVariant SqlRows::value(int row, const QString& column) const {
    if (row < 0 || row >= rows.size())
        return {};
    // When a row is shorter than columns, only the columns it holds are searched; with duplicate
    // names the first match wins.
    for (qsizetype i = 0; i < columns.size() && i < rows[row].size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return rows[row][i];
    return {};
}

// DatabaseKind, HospitalCode and UseSerialFunction are set before the table walk, but HnLength
// only after the serial check, so a probe that throws leaves HnLength as it was.
void RunSchemaCheck(SchemaCheckDatabase& db, const std::function<void(const QString&)>& setShortDateFormat) {
    if (setShortDateFormat)
        setShortDateFormat(QStringLiteral("d/M/yyyy"));
    DatabaseKind = QStringLiteral("MySQL");
    HospitalCode = QStringLiteral("00000");
    UseSerialFunction = false;
    bringTablesUp(db);
    checkSerialFunction(db);
    HnLength = 6;
}
