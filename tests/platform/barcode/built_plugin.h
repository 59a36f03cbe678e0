#pragma once
#include <QString>

// The barcode plug-in the build puts beside the test and benchmark programs.
QString BuiltIeVisionPlugin();
