#pragma once
// The script's data objects over the data layer: a client dataset and a query handed to a script
// read and write the real ones. The dataset and the query stay the host's; a script object over a
// client dataset that has been destroyed raises, a query must outlive the script objects over it.
//
// Values: Null (and no value) reads as Null; whole numbers as Integer, floating and decimal fields as
// Double, text as String, binary fields as a String of one character per byte, dates, times and
// date-times as TDateTime, booleans as Boolean. A value written to a field is converted to the field's
// type; a text written to a date or time field is read in the regional short-date order.
//
// A query's SQL is the query's own statement (changing it drops the parameters' values); its rows are
// read only; Last moves to the last row, and Eof turns true only past it; the fields of a query at its
// end read as Null.
#include "platform/db/data_packet.h"
#include "platform/script/script_value.h"

class ClientDataSet;
class Query;

ScriptValue ScriptClientDataSetValue(ClientDataSet& dataSet);
ScriptValue ScriptQueryValue(Query& query);

// A data packet and a delta as they travel through scripts (TClientDataSet.Data and .Delta).
ScriptValue ScriptDataPacketValue(DataPacket packet);
ScriptValue ScriptDeltaValue(Delta delta);
// nullptr when the value holds no packet / delta.
const DataPacket* ScriptDataPacketOf(const ScriptValue& value);
const Delta* ScriptDeltaOf(const ScriptValue& value);

ScriptValue ScriptValueFromDb(const DbValue& value);
DbValue DbValueFromScript(const ScriptValue& value);
