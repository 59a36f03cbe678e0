#pragma once
// The seven code lists of the archive that the capture and viewing screens offer in drop-downs: for
// each, its table, key and name columns, the captions of its list and edit forms and the key limit.
#include <QByteArray>
#include <QString>

#include <array>

struct MasterTable {
    QString table;
    QString keyColumn;
    QByteArray keyField; // the edit form's property that names the row to edit
    QString nameColumn;
    QString listScreen; // the registered class names of the list and edit forms
    QString editScreen;
    QString listCaption;
    QString keyCaption; // the grid's column captions
    QString nameCaption;
    QString editCaption;
    int keyLimit = 0; // characters the key edit takes; 0: the key column's width
};

const std::array<MasterTable, 7>& MasterTables();

// "select * from " + the table.
QString MasterListSql(const MasterTable& table);
// Every column of the row whose key is the bound parameter.
QString MasterRowSql(const MasterTable& table);
// The hint beside a limited key edit.
QString MasterKeyHint(const MasterTable& table);
