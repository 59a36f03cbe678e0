#include "tests/support/hospital_tables.h"

#include "platform/db/connection.h"

// Creates the empty ipt, patient, ptcardno and opduser tables on the given connection with fixed
// column types, so tests can fill them with hospital-style rows. The statements run in this order,
// and none of them drops existing tables first.
void CreateHospitalTables(Connection& his) {
    his.Execute(QStringLiteral("create table ipt (an varchar(9) not null primary key, hn varchar(9), "
                               "regdate date, dchdate date, spclty varchar(2))"));
    his.Execute(QStringLiteral(
        "create table patient (hn varchar(9) not null primary key, pname varchar(25), fname varchar(100), "
        "lname varchar(100), birthday date, fathername varchar(50), mathername varchar(50), admit char(1), "
        "hospital_department_id int, addrpart varchar(10), road varchar(50), moopart varchar(3), "
        "tmbpart char(2), amppart char(2), chwpart char(2))"));
    his.Execute(
        QStringLiteral("create table ptcardno (hn varchar(9), cardno varchar(17), cardtype char(2))"));
    his.Execute(QStringLiteral(
        "create table opduser (loginname varchar(50) not null primary key, name varchar(100))"));
}
