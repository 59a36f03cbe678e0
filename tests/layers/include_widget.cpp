// Compiles only where Qt Widgets is in the include path.
#include <QWidget>

QWidget* IncludedWidget = nullptr;
