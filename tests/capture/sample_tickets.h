#pragma once
// The sample ticket pages shipped in samples/tickets for trying the program without a scanner: the
// fronts and backs of three tickets, the third front carrying a second, shorter code, then a front
// whose code is missing. scripts/make-sample-tickets writes them; the tests scan that folder.
#include <QImage>
#include <QList>
#include <QString>

struct SampleSheet {
    QString fileName; // "sheet01.png", ... in scanning order
    QImage image;     // 8-bit grey, 300 dpi
};

QList<SampleSheet> SampleTicketSheets();

// Writes every sheet into the folder (made when missing); false with a reason when one cannot be written.
bool WriteSampleTicketSheets(const QString& folder, QString* error);
