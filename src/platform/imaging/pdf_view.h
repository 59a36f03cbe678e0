#pragma once
// The PDF viewer of the document screens, on poppler: pages one under the other, zoom modes,
// navigation with a view history, rotation, a select and a hand tool, printing through the A4 link.
// The screen puts the ready-made actions on its toolbar with addActionsTo().
#include "platform/imaging/pdf_view_layout.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <array>
#include <memory>
#include <vector>

class QAction;
class QToolBar;
namespace Poppler {
class Document;
}

enum class PdfViewAction {
    SelectTool,
    HandTool,
    SelectAll,
    Print,
    ZoomOut,
    ZoomIn,
    Zoom10,
    Zoom25,
    Zoom50,
    Zoom75,
    Zoom100,
    Zoom125,
    Zoom150,
    Zoom200,
    Zoom400,
    Zoom500,
    ActualSize,
    ZoomToPageLevel,
    FitWidth,
    FirstPage,
    PreviousPage,
    NextPage,
    LastPage,
    PreviousView,
    NextView,
    RotateClockwise,
    RotateCounterclockwise,
    Count
};

class PdfView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Custom, ActualSize, PageLevel, PageWidth };
    enum class Tool { Select, Hand };
    // The zoom list, in per cent.
    static constexpr std::array<int, 10> kZoomSteps{10, 25, 50, 75, 100, 125, 150, 200, 400, 500};

    explicit PdfView(QWidget* parent = nullptr);
    ~PdfView() override;

    // Shows the document; throws std::runtime_error when the bytes are no readable PDF.
    void loadFromData(const QByteArray& pdf);
    void clear();
    bool isEmpty() const { return !m_document; }

    int pageCount() const { return m_layout.count(); }
    // 0-based; the page that fills most of the view after scrolling.
    int currentPage() const { return m_currentPage; }
    void goToPage(int page);

    // 1.0 is actual size: a point of the page is a point on the screen.
    double zoomFactor() const { return m_zoom; }
    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomFactor(double factor);
    void setZoomMode(ZoomMode mode);

    // Quarter turns clockwise, in degrees.
    int rotation() const { return m_layout.rotation(); }
    void rotate(int degrees);

    Tool tool() const { return m_tool; }
    void setTool(Tool tool);

    void selectAll();
    bool hasSelection() const { return !m_selection.empty(); }
    QString selectedText() const;

    // The print action: a print dialog, then every page on A4 (centred, turned, fitted).
    void print();

    QAction* action(PdfViewAction which) const { return m_actions[size_t(which)]; }
    // Select tool, hand tool, select all, print, zoom out, zoom in and the zoom, navigation and
    // rotation menus, in that order.
    void addActionsTo(QToolBar* toolBar);

signals:
    void currentPageChanged(int page);
    void zoomChanged(double factor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct ViewState {
        int page = 0;
        ZoomMode mode = ZoomMode::PageWidth;
        double zoom = 1.0;
    };
    struct Selected {
        int page = 0;
        QRectF points;
    };

    void createActions();
    QAction* makeAction(PdfViewAction which, const QString& text, void (PdfView::*slot)());
    void useSelectTool() { setTool(Tool::Select); }
    void useHandTool() { setTool(Tool::Hand); }
    void zoomIn();
    void zoomOut();
    void actualSize() { changeZoom(ZoomMode::ActualSize, m_zoom); }
    void zoomToPageLevel() { changeZoom(ZoomMode::PageLevel, m_zoom); }
    void fitWidth() { changeZoom(ZoomMode::PageWidth, m_zoom); }
    void firstPage() { navigate(0); }
    void previousPage() { navigate(m_currentPage - 1); }
    void nextPage() { navigate(m_currentPage + 1); }
    void lastPage() { navigate(pageCount() - 1); }
    void previousView();
    void nextView();
    void rotateClockwise() { rotate(90); }
    void rotateCounterclockwise() { rotate(-90); }
    void printAction();

    // Changes of page or zoom that previous and next view go back and forth over.
    void navigate(int page);
    void changeZoom(ZoomMode mode, double zoom);
    ViewState currentView() const;
    void pushView();
    void applyView(const ViewState& state);
    void applyZoom(ZoomMode mode, double zoom);

    double screenScale(double zoom) const;
    double fittedZoom(ZoomMode mode) const;
    void relayout();
    void updateScrollBars();
    void scrollToPage(int page);
    void setCurrentPage(int page);
    void updateActions();
    QPoint canvasOffset() const;
    QRect visibleCanvas() const;
    QImage pageImage(int page, const QRect& shownPart, QPoint& origin);

    QByteArray m_pdf;
    std::unique_ptr<Poppler::Document> m_document;
    PdfViewLayout m_layout;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    double m_zoom = 1.0;
    Tool m_tool = Tool::Select;
    int m_currentPage = 0;
    bool m_scrollingToPage = false;
    std::vector<ViewState> m_history;
    size_t m_historyIndex = 0;
    std::vector<Selected> m_selection;
    QPoint m_pressAt;
    QPoint m_pressScroll;
    int m_selectingPage = -1;
    QPointF m_selectFrom;
    QHash<int, QImage> m_rendered;
    QList<int> m_renderOrder;
    std::array<QAction*, size_t(PdfViewAction::Count)> m_actions{};
};
