#pragma once
// The running number that some grids show beside their rows.
#include "platform/db/data_packet.h"

// The packet with the integer column row_no added first: 1 for the first row.
DataPacket WithRowNumbers(DataPacket packet);
