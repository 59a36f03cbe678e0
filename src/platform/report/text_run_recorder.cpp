/*
 * A QPaintDevice that paints nothing and collects the text of each QTextItem its engine receives,
 * one QStringList per page. Its metrics are those of the mirrored device, and its engine reports
 * the PDF engine's type and features, so QPainter lays text out and splits it into items as it
 * would for that device. Callers call newPage between pages; runs always go to the last list.
 */
#include "platform/report/text_run_recorder.h"

#include <QTextItem>

namespace {

// The features of Qt's PDF engine, so that the painter hands the recorder the same text items.
QPaintEngine::PaintEngineFeatures pdfEngineFeatures() {
    // QPainter decides from these flags how to hand drawing to the engine, so matching the PDF set
    // keeps text arriving as the same items.
    return QPaintEngine::AllFeatures &
           ~(QPaintEngine::PorterDuff | QPaintEngine::PerspectiveTransform |
             QPaintEngine::ObjectBoundingModeGradients | QPaintEngine::ConicalGradientFill);
}

} // namespace

TextRunRecorder::Engine::Engine() : QPaintEngine(pdfEngineFeatures()) {}

void TextRunRecorder::Engine::drawTextItem(const QPointF&, const QTextItem& item) {
    // pages starts with one empty list, so the first page needs no newPage call.
    pages.last() << item.text();
}

TextRunRecorder::TextRunRecorder(const QPaintDevice& mirrored) : m_mirrored(mirrored) {}

TextRunRecorder::~TextRunRecorder() = default;

// The engine is mutable so that this const override can hand it out.
QPaintEngine* TextRunRecorder::paintEngine() const { return &m_engine; }

void TextRunRecorder::newPage() { m_engine.pages.append(QStringList()); }

const QList<QStringList>& TextRunRecorder::pages() const { return m_engine.pages; }

// Each metric is read from the mirrored device; any metric not listed reports 0.
int TextRunRecorder::metric(PaintDeviceMetric metric) const {
    const QPaintDevice& d = m_mirrored;
    switch (metric) {
    case PdmWidth:
        return d.width();
    case PdmHeight:
        return d.height();
    case PdmWidthMM:
        return d.widthMM();
    case PdmHeightMM:
        return d.heightMM();
    case PdmNumColors:
        return d.colorCount();
    case PdmDepth:
        return d.depth();
    case PdmDpiX:
        return d.logicalDpiX();
    case PdmDpiY:
        return d.logicalDpiY();
    case PdmPhysicalDpiX:
        return d.physicalDpiX();
    case PdmPhysicalDpiY:
        return d.physicalDpiY();
    case PdmDevicePixelRatio:
        return int(d.devicePixelRatio());
    case PdmDevicePixelRatioScaled:
        // Multiplying by Qt's scale factor before truncating to int keeps fractional ratios.
        return int(d.devicePixelRatio() * devicePixelRatioFScale());
    }
    return 0;
}
