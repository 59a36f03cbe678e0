#pragma once
// The values of report code beside the values of the report: fields, component properties, the
// arguments and results of report functions. A date-time is its date and time of day, without a
// time zone (a Qt::UTC QDateTime), so that no local-time conversion can move or refuse it.
#include "platform/script/script_value.h"

#include <QVariant>

QVariant ReportValueOf(const ScriptValue& value);
// A null or invalid value is the script's Null.
ScriptValue ScriptValueOf(const QVariant& value);
