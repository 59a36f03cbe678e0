#pragma once
// The fixed list of viewer rights that the separate document viewer reads per user and per
// provider type: "1" no viewing, "2" view, "3" view and print with a watermark, "4" without one.
#include <QString>
#include <QStringList>

// A select of four constant rows joined by UNION, columns id and NAME.
QString ViewerRightsSql();
// The names of the rights "1".."4", in order.
QStringList ViewerRightNames();
