/*
 * A widget that draws the layout's bands stacked vertically, each followed by a divider strip, and
 * lets the user select, add, move, resize and delete components and drag band heights. rebuild
 * flattens the bands, including those of sub-report components (recursively), into m_bands with
 * pixel tops. Every hit test and paint works from that list, so it is rebuilt after any change
 * that adds, removes or resizes anything. Layout units are 1/25400 inch, and m_scale gives pixels
 * per unit. Selection is a band index into m_bands plus a component index within that band;
 * m_drag, m_dragStart and m_start carry a drag from press to release.
 */
#include "platform/report/report_design_canvas.h"

#include "platform/report/report_paint.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// kPad is the margin around the bands, kDivider the height of the strip under each band, and
// kHandle the size of the resize handle in pixels.
constexpr int kPad = 10;
constexpr int kDivider = 16;
constexpr int kHandle = 7;

QString bandCaption(BandKind kind) {
    switch (kind) {
    case BandKind::Title:
        return QStringLiteral("Title");
    case BandKind::PageHeader:
        return QStringLiteral("Header");
    case BandKind::Detail:
        return QStringLiteral("Detail");
    case BandKind::PageFooter:
        return QStringLiteral("Footer");
    case BandKind::Summary:
        return QStringLiteral("Summary");
    }
    return {};
}

QString designText(const ReportComponent& c) {
    switch (c.type) {
    case ComponentType::DBText:
        return QStringLiteral("[%1.%2]").arg(c.pipeline, c.field);
    case ComponentType::Memo:
        return c.isBound() ? QStringLiteral("[%1.%2]").arg(c.pipeline, c.field) : c.text;
    case ComponentType::Expression:
        return QStringLiteral("=") + c.expression;
    case ComponentType::SystemVariable:
        return QStringLiteral("<%1>").arg(c.name);
    case ComponentType::SubReport:
        return QStringLiteral("%1: %2").arg(c.name, c.pipeline);
    default:
        return c.text;
    }
}

// The size a new component of the type gets.
QSize defaultSize(ComponentType type) {
    switch (type) {
    case ComponentType::Line:
        return {50000, 2000};
    case ComponentType::Memo:
    case ComponentType::Image:
    case ComponentType::Shape:
        return {40000, 15000};
    case ComponentType::SubReport:
        return {150000, 8000};
    default:
        return {30000, 5000};
    }
}

} // namespace

ReportDesignCanvas::ReportDesignCanvas(ReportTemplate& layout, QWidget* parent)
    : QWidget(parent), m_layout(layout), m_scale(ScreenPixelsPerInch() / 25400.0) {
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    rebuild();
}

void ReportDesignCanvas::layoutChanged() {
    rebuild();
    // After rebuild the list may be shorter, for instance when a deleted sub-report took its bands
    // with it, so out-of-range indices are cleared before selectedBand or selectedComponent could
    // index past the end.
    if (m_bandIndex >= m_bands.size())
        m_bandIndex = -1;
    // The m_bandIndex < 0 test short-circuits before m_bands is indexed.
    if (m_bandIndex < 0 || m_componentIndex >= int(m_bands[m_bandIndex].band->components.size()))
        m_componentIndex = -1;
    update();
    emit selectionChanged();
}

void ReportDesignCanvas::refresh() {
    rebuild();
    update();
}

void ReportDesignCanvas::collectBands(std::vector<ReportBand>& bands, const ReportComponent* owner,
                                      const QString& prefix) {
    for (auto& band : bands) {
        // Entries point into the layout's vectors. Those pointers go stale when a vector grows or
        // shrinks, which is why every add or delete is followed by rebuild.
        m_bands.append({&band, prefix + bandCaption(band.kind), owner, 0});
        for (auto& c : band.components)
            if (c.type == ComponentType::SubReport)
                collectBands(c.bands, &c, c.name + QStringLiteral(": "));
    }
}

void ReportDesignCanvas::rebuild() {
    m_bands.clear();
    collectBands(m_layout.bands, nullptr, QString());
    // Example at 96 dpi: a band 13229 units tall is 50 px, so with a first top of 10 the next
    // band's top is 10 + 50 + 16 = 76.
    int y = kPad;
    for (auto& view : m_bands) {
        view.top = y;
        y += int(std::lround(view.band->height * m_scale)) + kDivider;
    }
    // The canvas width is the printable page width, that is, the page width less the left and
    // right margins.
    const int width = int(std::lround(
        (m_layout.page.pageWidth() - m_layout.page.marginLeft - m_layout.page.marginRight) * m_scale));
    setMinimumSize(width + 2 * kPad, y + kPad);
    resize(minimumSize());
}

QPoint ReportDesignCanvas::bandOrigin(int bandIndex) const {
    return {kPad, m_bands[bandIndex].top};
}

int ReportDesignCanvas::toUm(int pixels) const {
    return int(std::lround(pixels / m_scale));
}

QRect ReportDesignCanvas::componentRect(int bandIndex, const ReportComponent& c) const {
    const QPoint origin = bandOrigin(bandIndex);
    // Each side is at least 3 pixels, so components of zero size stay visible and clickable.
    return QRect(
        origin.x() + int(std::lround(c.left * m_scale)), origin.y() + int(std::lround(c.top * m_scale)),
        std::max(3, int(std::lround(c.width * m_scale))), std::max(3, int(std::lround(c.height * m_scale))));
}

int ReportDesignCanvas::bandAt(int y) const {
    // Covers the band area only; the divider strip below each band belongs to dividerAt.
    for (int i = 0; i < m_bands.size(); ++i)
        if (y >= m_bands[i].top && y < m_bands[i].top + int(std::lround(m_bands[i].band->height * m_scale)))
            return i;
    return -1;
}

int ReportDesignCanvas::dividerAt(int y) const {
    for (int i = 0; i < m_bands.size(); ++i) {
        const int top = m_bands[i].top + int(std::lround(m_bands[i].band->height * m_scale));
        if (y >= top && y < top + kDivider)
            return i;
    }
    return -1;
}

int ReportDesignCanvas::componentAt(int bandIndex, QPoint point) const {
    const auto& components = m_bands[bandIndex].band->components;
    // Searches from the last component, which is painted on top, so the topmost one wins where
    // components overlap. The rectangle is widened by half a handle so clicks on the handle's
    // outer half still hit the component.
    for (int i = int(components.size()) - 1; i >= 0; --i)
        if (componentRect(bandIndex, components[i]).adjusted(0, 0, kHandle / 2, kHandle / 2).contains(point))
            return i;
    return -1;
}

void ReportDesignCanvas::select(int bandIndex, int componentIndex) {
    m_bandIndex = bandIndex;
    m_componentIndex = componentIndex;
    update();
    emit selectionChanged();
}

ReportBand* ReportDesignCanvas::selectedBand() const {
    return m_bandIndex < 0 ? nullptr : m_bands[m_bandIndex].band;
}

ReportComponent* ReportDesignCanvas::selectedComponent() const {
    return m_componentIndex < 0 ? nullptr : &selectedBand()->components[m_componentIndex];
}

QString ReportDesignCanvas::bandPipeline(int bandIndex) const {
    // Bands inside a sub-report read the sub-report's pipeline; all other bands read the layout's.
    if (bandIndex >= 0 && m_bands[bandIndex].owner)
        return m_bands[bandIndex].owner->pipeline;
    return m_layout.pipeline;
}

ReportComponent& ReportDesignCanvas::addComponent(ComponentType type, int bandIndex, int left, int top) {
    ReportComponent c;
    c.type = type;
    // The name is unique across the whole layout, not only within this band.
    c.name = UniqueComponentName(m_layout, ComponentTypeStem(type));
    c.left = std::max(0, left);
    c.top = std::max(0, top);
    const QSize size = defaultSize(type);
    c.width = size.width();
    c.height = size.height();
    if (type == ComponentType::Label)
        c.text = c.name;
    if (type == ComponentType::Memo) {
        c.text = c.name;
        c.wordWrap = true;
        c.stretch = true;
    }
    if (type == ComponentType::DBText || type == ComponentType::SubReport)
        c.pipeline = type == ComponentType::DBText ? bandPipeline(bandIndex) : QString();
    if (type == ComponentType::SubReport)
        c.bands.push_back(ReportBand{BandKind::Detail, c.name + QStringLiteral("Detail"), 13229, true, {}});
    auto& components = m_bands[bandIndex].band->components;
    components.push_back(std::move(c));
    const int index = int(components.size()) - 1;
    // The armed type places only one component, then the canvas returns to selecting.
    m_armed.reset();
    // push_back may have moved components, leaving owner pointers stale, so the list is rebuilt
    // and the returned reference is fetched afresh.
    rebuild();
    select(bandIndex, index);
    emit componentAdded();
    return m_bands[bandIndex].band->components[index];
}

void ReportDesignCanvas::deleteSelected() {
    if (!selectedComponent())
        return;
    auto& components = selectedBand()->components;
    // Erasing a sub-report removes its bands too; layoutChanged rebuilds the list and trims the
    // band index.
    components.erase(components.begin() + m_componentIndex);
    m_componentIndex = -1;
    layoutChanged();
}

void ReportDesignCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const QPoint at = event->position().toPoint();
    // Dividers are tested first; a press there starts a band-height drag.
    const int divider = dividerAt(at.y());
    if (divider >= 0) {
        select(divider, -1);
        m_drag = Drag::Band;
        m_dragStart = at;
        m_start.height = selectedBand()->height;
        return;
    }
    const int band = bandAt(at.y());
    if (band < 0) {
        // A press outside every band, such as in the padding, clears the selection.
        select(-1, -1);
        return;
    }
    const QPoint origin = bandOrigin(band);
    if (m_armed) {
        // The press point relative to the band origin becomes the new component's left and top in
        // layout units; addComponent clamps negative values to 0.
        addComponent(*m_armed, band, toUm(at.x() - origin.x()), toUm(at.y() - origin.y()));
        return;
    }
    const int component = componentAt(band, at);
    select(band, component);
    if (component < 0)
        return;
    const auto& c = *selectedComponent();
    const QRect r = componentRect(band, c);
    // The resize zone is a square of 2 × kHandle centred on the bottom-right corner; for a corner
    // at (100, 60) it spans x 93–106 and y 53–66.
    m_drag = QRect(r.bottomRight() - QPoint(kHandle, kHandle), QSize(2 * kHandle, 2 * kHandle)).contains(at)
                 ? Drag::Resize
                 : Drag::Move;
    m_dragStart = at;
    // Moves apply the total delta since the press to this snapshot, not step by step, so rounding
    // errors do not add up.
    m_start = {c.left, c.top, c.width, c.height};
}

void ReportDesignCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Mouse tracking sends moves without a button pressed; only a left-button drag acts.
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint delta = event->position().toPoint() - m_dragStart;
    if (m_drag == Drag::Band) {
        selectedBand()->height = std::max(0, m_start.height + toUm(delta.y()));
        // Band tops below the dragged band shift, so the list is rebuilt.
        rebuild();
    } else if (auto* c = selectedComponent()) {
        if (m_drag == Drag::Move) {
            c->left = std::max(0, m_start.left + toUm(delta.x()));
            c->top = std::max(0, m_start.top + toUm(delta.y()));
        } else {
            c->width = std::max(0, m_start.width + toUm(delta.x()));
            c->height = std::max(0, m_start.height + toUm(delta.y()));
        }
    }
    update();
    emit selectionChanged();
}

void ReportDesignCanvas::mouseReleaseEvent(QMouseEvent*) {
    m_drag = Drag::None;
}

void ReportDesignCanvas::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete)
        deleteSelected();
    else
        QWidget::keyPressEvent(event);
}

void ReportDesignCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    for (int i = 0; i < m_bands.size(); ++i)
        paintBand(painter, i);
}

void ReportDesignCanvas::paintBand(QPainter& painter, int index) {
    const auto& view = m_bands[index];
    // The width comes from the minimum size that rebuild set.
    const int width = minimumWidth() - 2 * kPad;
    const int height = int(std::lround(view.band->height * m_scale));
    const QRect area(kPad, view.top, width, height);
    // Bands inside sub-reports get a tinted background.
    painter.fillRect(area, view.owner ? QColor(250, 250, 235) : QColor(Qt::white));
    const QRect divider(kPad, view.top + height, width, kDivider);
    // The divider is highlighted when its band is selected with no component selected.
    painter.fillRect(divider, index == m_bandIndex && m_componentIndex < 0 ? QColor(150, 180, 230)
                                                                           : QColor(200, 200, 200));
    painter.setPen(Qt::black);
    painter.drawText(divider.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("▲ ") + view.caption);
    painter.save();
    // Clipping keeps components that overflow their band from painting over the divider.
    painter.setClipRect(area);
    const auto& components = view.band->components;
    for (int i = 0; i < int(components.size()); ++i)
        paintComponent(painter, componentRect(index, components[i]), components[i],
                       index == m_bandIndex && i == m_componentIndex);
    painter.restore();
}

void ReportDesignCanvas::paintComponent(QPainter& painter, const QRect& r, const ReportComponent& c,
                                        bool selected) {
    painter.save();
    if (c.type == ComponentType::Shape) {
        painter.setBrush(c.brushColor.isValid() ? QBrush(c.brushColor) : Qt::NoBrush);
        painter.setPen(c.penColor);
        c.shape == ShapeKind::Ellipse ? painter.drawEllipse(r) : painter.drawRect(r);
    } else if (c.type == ComponentType::Line) {
        // The pen is at least one pixel wide, so thin lines stay visible.
        painter.setPen(QPen(c.penColor, std::max(1.0, c.penWidth * m_scale)));
        // Top and Bottom draw a horizontal line along that edge; Left and Right draw a vertical
        // one.
        const bool across = c.linePosition == LinePosition::Top || c.linePosition == LinePosition::Bottom;
        const int y = c.linePosition == LinePosition::Bottom ? r.bottom() : r.top();
        const int x = c.linePosition == LinePosition::Right ? r.right() : r.left();
        across ? painter.drawLine(r.left(), y, r.right(), y) : painter.drawLine(x, r.top(), x, r.bottom());
    } else if (c.type == ComponentType::Image) {
        painter.drawImage(r, QImage::fromData(c.imageData));
    } else {
        painter.setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
        painter.drawRect(r);
        QFont font(c.font.family);
        // The point size is scaled by ScreenPixelsPerInch over the widget's logical dpi, so text
        // keeps the zoom of the layout; when the two dpi values match, the size is unchanged.
        font.setPointSizeF(c.font.pointSize * m_scale * 25400.0 / logicalDpiY());
        font.setBold(c.font.bold);
        font.setItalic(c.font.italic);
        painter.setFont(font);
        painter.setPen(c.font.color);
        const int align = c.alignment == TextAlignment::Center  ? Qt::AlignHCenter
                          : c.alignment == TextAlignment::Right ? Qt::AlignRight
                                                                : Qt::AlignLeft;
        painter.drawText(r, align | Qt::AlignTop | (c.wordWrap ? Qt::TextWordWrap : 0), designText(c));
    }
    if (selected) {
        painter.setPen(QPen(QColor(0, 90, 220), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(-1, -1, 0, 0));
        // The drawn handle is kHandle square and centred on the corner, while presses accept the
        // larger zone tested in mousePressEvent.
        painter.fillRect(QRect(r.bottomRight() - QPoint(kHandle / 2, kHandle / 2), QSize(kHandle, kHandle)),
                         QColor(0, 90, 220));
    }
    painter.restore();
}
