#include "tests/capture/sample_tickets.h"

#include "tests/capture/ticket_pages.h"

#include <QDir>
#include <QPainter>

namespace {

constexpr int kDotsPerMetre300 = 11811; // 300 dpi

// A dark frame tells a front from a back at a glance.
QImage Framed(QImage page) {
    QPainter painter(&page);
    painter.setPen(QPen(Qt::black, 12));
    painter.drawRect(page.rect().adjusted(30, 30, -30, -30));
    return page;
}

// Printed lines on the back, right of the window where the capture looks for a code (lines inside it
// would only slow the search down).
QImage Back() {
    QImage page = RenderTicketBack();
    QPainter painter(&page);
    painter.setPen(QPen(QColor(140, 140, 140), 6));
    for (int y = 150; y < page.height() - 100; y += 120)
        painter.drawLine(900, y, page.width() - 150, y);
    return page;
}

QImage At300Dpi(QImage page) {
    page.setDotsPerMeterX(kDotsPerMetre300);
    page.setDotsPerMeterY(kDotsPerMetre300);
    return page;
}

} // namespace

QList<SampleSheet> SampleTicketSheets() {
    PlacedSymbol ticket = SymbolInWindow("69-01-06-246810");
    PlacedSymbol shorter = SymbolInWindow("69-01");
    ticket.x -= 120;
    shorter.x += 120;
    const QList<QImage> pages = {
        Framed(RenderTicketFront("69-01-05-123456")),
        Back(),
        Framed(RenderTicketFront("69-01-05-654321")),
        Back(),
        Framed(RenderPage(kTicketPageSize, {ticket, shorter})),
        Back(),
        Framed(RenderTicketBack()),
    };
    QList<SampleSheet> sheets;
    for (int i = 0; i < pages.size(); ++i)
        sheets.append(
            {QStringLiteral("sheet%1.png").arg(i + 1, 2, 10, QLatin1Char('0')), At300Dpi(pages[i])});
    return sheets;
}

bool WriteSampleTicketSheets(const QString& folder, QString* error) {
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create the folder %1").arg(folder);
        return false;
    }
    for (const SampleSheet& sheet : SampleTicketSheets()) {
        const QString path = QDir(folder).filePath(sheet.fileName);
        if (!sheet.image.save(path, "PNG")) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}
