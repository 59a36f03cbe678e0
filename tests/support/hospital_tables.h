#pragma once
// The hospital database's tables that the tests fill, with one set of column types.
class Connection;

// ipt, patient, ptcardno and opduser on the connection's database, empty.
void CreateHospitalTables(Connection& his);
