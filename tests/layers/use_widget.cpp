// Compiles only where a shared header or the precompiled header brings in Qt Widgets; Qt Core
// itself declares the class, so the probe needs the whole type.
const auto UsedWidgetSize = sizeof(QWidget);
