#pragma once
// Work folders that several screens share.
#include <QString>

// The lottery work folder: the temporary folder + "zevo/".
QString LotteryWorkFolder();
