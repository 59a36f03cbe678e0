#pragma once
// A generated report: per page, the list of drawing primitives in micrometres from the paper's top
// left corner. Every device draws these; tests compare them.
#include "platform/report/report_template.h"

#include <QImage>
#include <QList>
#include <QString>

struct UmRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const UmRect&) const = default;
};

enum class PrimitiveKind { Text, Line, Shape, Image };

struct ReportPrimitive {
    PrimitiveKind kind = PrimitiveKind::Text;
    // Text: one line's box. Line: from the top left to the bottom right corner (one side is 0).
    UmRect rect;
    // The component it comes from.
    QString component;

    QString text;
    ReportFont font;
    TextAlignment alignment = TextAlignment::Left;

    ShapeKind shape = ShapeKind::Rectangle;
    int penWidth = 0;
    QColor penColor;
    QColor brushColor;

    QImage image;
    bool keepAspectRatio = true;

    bool operator==(const ReportPrimitive&) const = default;
};

struct ReportPageOut {
    int width = 0;
    int height = 0;
    QList<ReportPrimitive> primitives;
};

struct ReportDocument {
    // The paper as it stands (landscape already turned) and the orientation, for the devices.
    ReportPage page;
    QList<ReportPageOut> pages;
};
