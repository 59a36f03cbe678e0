#pragma once
// The designer's canvas: the layout's bands (a sub-report's bands after its parent's) with their
// components at the design zoom. Click to select, drag to move, drag the corner handle to resize,
// drag a band's divider to resize the band; with a component type armed, a click adds one there.
#include "platform/report/report_template.h"

#include <QWidget>
#include <optional>

class ReportDesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesignCanvas(ReportTemplate& layout, QWidget* parent = nullptr);

    // Called after the layout changed outside the canvas.
    void layoutChanged();
    // Redraws after the selection's properties were edited; the selection stays.
    void refresh();
    // The next click on a band adds a component of this type there.
    void armComponent(ComponentType type) { m_armed = type; }

    // Adds a component to the band (its index among bandList()) and selects it.
    ReportComponent& addComponent(ComponentType type, int bandIndex, int left, int top);
    void deleteSelected();

    struct BandView {
        ReportBand* band;
        QString caption;
        // The sub-report that owns the band, or nullptr for the layout's own bands.
        const ReportComponent* owner;
        int top;
    };
    const QList<BandView>& bandList() const { return m_bands; }
    void select(int bandIndex, int componentIndex);
    ReportBand* selectedBand() const;
    ReportComponent* selectedComponent() const;
    // The pipeline the selected band reads: the sub-report's, or the layout's main pipeline.
    QString bandPipeline(int bandIndex) const;

    // Canvas position of a band's top left corner, and pixels per micrometre.
    QPoint bandOrigin(int bandIndex) const;
    double scale() const { return m_scale; }

signals:
    void selectionChanged();
    // A component was added and selected.
    void componentAdded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Resize, Band };
    void rebuild();
    void collectBands(std::vector<ReportBand>& bands, const ReportComponent* owner, const QString& prefix);
    int bandAt(int y) const;
    int dividerAt(int y) const;
    int componentAt(int bandIndex, QPoint point) const;
    QRect componentRect(int bandIndex, const ReportComponent& c) const;
    void paintBand(QPainter& painter, int index);
    void paintComponent(QPainter& painter, const QRect& r, const ReportComponent& c, bool selected);
    int toUm(int pixels) const;

    ReportTemplate& m_layout;
    QList<BandView> m_bands;
    double m_scale;
    int m_bandIndex = -1;
    int m_componentIndex = -1;
    std::optional<ComponentType> m_armed;
    Drag m_drag = Drag::None;
    QPoint m_dragStart;
    struct DragStart {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    } m_start;
};
