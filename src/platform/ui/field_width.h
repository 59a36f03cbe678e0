#pragma once
// Minimum widths of fields from the font metrics of the longest value they hold.
#include <QString>

class QLineEdit;

// The edit's minimum width: enough to show `longest` whole in the edit's font.
void FitToText(QLineEdit& edit, const QString& longest);
