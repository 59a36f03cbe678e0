#pragma once
// A paint device that draws nothing and records, page by page, the text of every run a painter hands
// its engine: one run is a piece of a line shaped in one font. Mirroring the metrics of a PDF device,
// it receives the runs in the order that device's engine writes them as text objects.
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>

class TextRunRecorder : public QPaintDevice {
public:
    explicit TextRunRecorder(const QPaintDevice& mirrored);
    ~TextRunRecorder() override;

    QPaintEngine* paintEngine() const override;
    int resolution() const { return logicalDpiY(); }
    void newPage();
    // The runs of each page, in the order they were drawn.
    const QList<QStringList>& pages() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine : public QPaintEngine {
    public:
        Engine();
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override;
        Type type() const override { return QPaintEngine::Pdf; }
        QList<QStringList> pages{QStringList()};
    };

    const QPaintDevice& m_mirrored;
    mutable Engine m_engine;
};
