#include "core/connection_state.h"

bool IsHisConnected() { return false; }

QString ArchiveConnectionText() { return QStringLiteral("/"); }
