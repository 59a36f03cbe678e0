// Compiles only where a shared header or the precompiled header brings in Qt Widgets.
QWidget* UsedWidget = nullptr;
