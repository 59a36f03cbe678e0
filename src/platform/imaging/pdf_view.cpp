/*
 * Shows a poppler PDF in a scroll area as pages stacked by PdfViewLayout, with actions for tools,
 * zoom, navigation, rotation and printing. Loading builds the layout from each page's point size.
 * Every zoom change goes through applyZoom, which rescales the layout with relayout, dropping all
 * cached renders, and keeps the reading position inside the current page. Page and zoom changes
 * made through navigate and changeZoom record ViewState entries in m_history, which previous and
 * next view walk. paintEvent asks pageImage for each visible page, and the mouse handlers either
 * drag the scroll bars or build a rectangle selection in page points.
 */
#include "platform/imaging/pdf_view.h"

#include "platform/imaging/pdf_view_print.h"
#include "platform/ui/dialog_service.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <poppler-qt6.h>
#include <stdexcept>

namespace {

// Bounds that applyZoom and changeZoom clamp every zoom factor to, whether it came from a step, a
// fit mode or setZoomFactor.
constexpr double kMinZoom = 0.10;
constexpr double kMaxZoom = 5.00;
// A page rendered whole for the screen is kept while the cached pages stay under the budget; a
// larger one is rendered part by part as it is shown.
constexpr qint64 kWholePageBytes = 64ll << 20;
// Total bytes of whole-page renders kept in m_rendered; past it the oldest renders are dropped,
// but the newest one always stays.
constexpr qint64 kCacheBytes = 192ll << 20;
// An alpha of 80 out of 255 keeps the page text readable under the selection.
const QColor kSelectionColour(51, 153, 255, 80);

// Tolerance for comparing history entries and for matching the current zoom against the zoom step
// actions.
bool sameZoom(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// Expects 0, 90, 180 or 270, as PdfViewLayout normalises the rotation, so the quotient 0 to 3
// picks the poppler rotation in the same order.
Poppler::Page::Rotation popplerRotation(int degrees) {
    return Poppler::Page::Rotation(degrees / 90);
}

} // namespace

// Actions must exist before updateActions, which dereferences every slot of m_actions.
PdfView::PdfView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    createActions();
    updateActions();
}

PdfView::~PdfView() = default;

// The action belongs to the view, its shortcut works while the view or a child has focus, and it
// is stored at its enum slot for action() and updateActions.
QAction* PdfView::makeAction(PdfViewAction which, const QString& text, void (PdfView::*slot)()) {
    auto* action = new QAction(text, this);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The member pointer is captured by value; the inner lambda can capture by reference because
    // GuardHandler runs it within this call.
    connect(action, &QAction::triggered, this, [this, slot] { GuardHandler([&] { (this->*slot)(); }); });
    addAction(action);
    m_actions[size_t(which)] = action;
    return action;
}

// The tool group keeps the default exclusive policy, so the select and hand tools uncheck each
// other.
void PdfView::createActions() {
    auto* tools = new QActionGroup(this);
    auto* zooms = new QActionGroup(this);
    // ExclusiveOptional lets no zoom entry be checked, for example after setZoomFactor(0.33),
    // which matches no step and no fit mode.
    zooms->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    const auto named = [](QAction* action, const char* name, const char* icon) {
        action->setObjectName(QLatin1String(name));
        action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        return action;
    };
    const auto tool = [&](QAction* action) {
        action->setCheckable(true);
        tools->addAction(action);
    };
    const auto zoom = [&](QAction* action) {
        action->setCheckable(true);
        zooms->addAction(action);
        return action;
    };
    tool(named(makeAction(PdfViewAction::SelectTool, tr("Select Tool"), &PdfView::useSelectTool),
               "pdfSelectTool", "edit-select"));
    tool(named(makeAction(PdfViewAction::HandTool, tr("Hand Tool"), &PdfView::useHandTool), "pdfHandTool",
               "transform-browse"));
    named(makeAction(PdfViewAction::SelectAll, tr("Select All"), &PdfView::selectAll), "pdfSelectAll",
          "edit-select-all")
        ->setShortcut(QKeySequence::SelectAll);
    named(makeAction(PdfViewAction::Print, tr("Print"), &PdfView::printAction), "pdfPrint", "document-print")
        ->setShortcut(QKeySequence::Print);
    named(makeAction(PdfViewAction::ZoomOut, tr("Zoom Out"), &PdfView::zoomOut), "pdfZoomOut", "zoom-out")
        ->setShortcut(QKeySequence::ZoomOut);
    named(makeAction(PdfViewAction::ZoomIn, tr("Zoom In"), &PdfView::zoomIn), "pdfZoomIn", "zoom-in")
        ->setShortcut(QKeySequence::ZoomIn);
    // Placed at Zoom10 + i, which relies on Zoom10 to Zoom500 being consecutive in the enum and in
    // the same order as kZoomSteps.
    for (size_t i = 0; i < kZoomSteps.size(); ++i) {
        const int percent = kZoomSteps[i];
        auto* action = zoom(new QAction(QStringLiteral("%1%").arg(percent), this));
        action->setObjectName(QStringLiteral("pdfZoom%1").arg(percent));
        connect(action, &QAction::triggered, this,
                [this, percent] { GuardHandler([&] { changeZoom(ZoomMode::Custom, percent / 100.0); }); });
        m_actions[size_t(PdfViewAction::Zoom10) + i] = action;
    }
    zoom(named(makeAction(PdfViewAction::ActualSize, tr("Actual Size"), &PdfView::actualSize),
               "pdfActualSize", "zoom-original"));
    zoom(
        named(makeAction(PdfViewAction::ZoomToPageLevel, tr("Zoom to Page Level"), &PdfView::zoomToPageLevel),
              "pdfZoomToPageLevel", "zoom-fit-best"));
    zoom(named(makeAction(PdfViewAction::FitWidth, tr("Fit Width"), &PdfView::fitWidth), "pdfFitWidth",
               "zoom-fit-width"));
    named(makeAction(PdfViewAction::FirstPage, tr("First Page"), &PdfView::firstPage), "pdfFirstPage",
          "go-first");
    named(makeAction(PdfViewAction::PreviousPage, tr("Previous Page"), &PdfView::previousPage),
          "pdfPreviousPage", "go-previous");
    named(makeAction(PdfViewAction::NextPage, tr("Next Page"), &PdfView::nextPage), "pdfNextPage", "go-next");
    named(makeAction(PdfViewAction::LastPage, tr("Last Page"), &PdfView::lastPage), "pdfLastPage", "go-last");
    named(makeAction(PdfViewAction::PreviousView, tr("Previous View"), &PdfView::previousView),
          "pdfPreviousView", "go-previous-view");
    named(makeAction(PdfViewAction::NextView, tr("Next View"), &PdfView::nextView), "pdfNextView",
          "go-next-view");
    named(makeAction(PdfViewAction::RotateClockwise, tr("Rotate Clockwise"), &PdfView::rotateClockwise),
          "pdfRotateClockwise", "object-rotate-right");
    named(makeAction(PdfViewAction::RotateCounterclockwise, tr("Rotate Counterclockwise"),
                     &PdfView::rotateCounterclockwise),
          "pdfRotateCounterclockwise", "object-rotate-left");
}

// Count is used in the menu lists as a separator marker, as no action is stored under it.
void PdfView::addActionsTo(QToolBar* toolBar) {
    for (const PdfViewAction which :
         {PdfViewAction::SelectTool, PdfViewAction::HandTool, PdfViewAction::SelectAll, PdfViewAction::Print,
          PdfViewAction::ZoomOut, PdfViewAction::ZoomIn})
        toolBar->addAction(action(which));
    const auto addMenu = [&](const QString& title, const char* name, const char* icon,
                             std::initializer_list<PdfViewAction> items) {
        auto* menu = new QMenu(title, toolBar);
        menu->setObjectName(QLatin1String(name));
        menu->setIcon(QIcon::fromTheme(QLatin1String(icon)));
        for (const PdfViewAction item : items) {
            if (item == PdfViewAction::Count)
                menu->addSeparator();
            else
                menu->addAction(action(item));
        }
        toolBar->addAction(menu->menuAction());
        // InstantPopup makes a click on the menu's toolbar button open the menu at once.
        if (auto* button = qobject_cast<QToolButton*>(toolBar->widgetForAction(menu->menuAction())))
            button->setPopupMode(QToolButton::InstantPopup);
    };
    using A = PdfViewAction;
    addMenu(tr("Zoom"), "pdfZoomMenu", "zoom",
            {A::Zoom10, A::Zoom25, A::Zoom50, A::Zoom75, A::Zoom100, A::Zoom125, A::Zoom150, A::Zoom200,
             A::Zoom400, A::Zoom500, A::Count, A::ActualSize, A::ZoomToPageLevel, A::FitWidth});
    addMenu(
        tr("Navigation"), "pdfNavigationMenu", "go-jump",
        {A::FirstPage, A::PreviousPage, A::NextPage, A::LastPage, A::Count, A::PreviousView, A::NextView});
    addMenu(tr("Rotate"), "pdfRotateMenu", "object-rotate-right",
            {A::RotateClockwise, A::RotateCounterclockwise});
}

// Every check and every page size comes first, so a throw leaves the previously shown document and
// its state as they were.
void PdfView::loadFromData(const QByteArray& pdf) {
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked() || document->numPages() < 1)
        throw std::runtime_error("The PDF document cannot be read");
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    std::vector<QSizeF> sizes;
    for (int index = 0; index < document->numPages(); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        if (!page)
            throw std::runtime_error("The PDF document has a damaged page");
        sizes.push_back(page->pageSizeF());
    }
    m_pdf = pdf;
    m_document = std::move(document);
    // A new document starts unturned; each layout setter recomputes the rectangles.
    m_layout.setRotation(0);
    m_layout.setPages(std::move(sizes));
    m_selection.clear();
    m_currentPage = 0;
    // Keeps the zoom mode chosen before, even one set while no document was open; the scroll
    // position it keeps refers to the old document, so scrollToPage(0) follows.
    applyZoom(m_zoomMode, m_zoom);
    scrollToPage(0);
    // The history restarts with a single entry, so previous and next view start disabled.
    m_history = {currentView()};
    m_historyIndex = 0;
    updateActions();
}

// relayout with no pages empties the render cache, and updateScrollBars sets zero ranges because
// isEmpty is now true.
void PdfView::clear() {
    m_pdf.clear();
    m_document.reset();
    m_layout.setPages({});
    m_selection.clear();
    m_history.clear();
    m_historyIndex = 0;
    m_currentPage = 0;
    relayout();
    updateActions();
    viewport()->update();
}

void PdfView::goToPage(int page) {
    navigate(page);
}

void PdfView::setZoomFactor(double factor) {
    changeZoom(ZoomMode::Custom, factor);
}

void PdfView::setZoomMode(ZoomMode mode) {
    changeZoom(mode, m_zoom);
}

// Rotation is not recorded in the view history. A fit mode is recomputed for the turned page
// sizes, then the view goes to the top of the page it was on.
void PdfView::rotate(int degrees) {
    if (isEmpty())
        return;
    const int page = m_currentPage;
    // setRotation normalises the sum, for example 270 + 90 gives 0 and 0 - 90 gives 270.
    m_layout.setRotation(m_layout.rotation() + degrees);
    applyZoom(m_zoomMode, m_zoom);
    scrollToPage(page);
}

void PdfView::setTool(Tool tool) {
    m_tool = tool;
    viewport()->setCursor(tool == Tool::Hand ? Qt::OpenHandCursor : Qt::ArrowCursor);
    updateActions();
}

// One entry per page covering the whole page in its unturned points, the same space the drag
// selection uses.
void PdfView::selectAll() {
    if (isEmpty())
        return;
    m_selection.clear();
    for (int page = 0; page < pageCount(); ++page) {
        const QSizeF size = m_document->page(page)->pageSizeF();
        m_selection.push_back({page, QRectF(QPointF(0, 0), size)});
    }
    viewport()->update();
}

// clear empties m_selection, so no page is asked for without a document; pages that poppler cannot
// open are skipped.
QString PdfView::selectedText() const {
    QStringList texts;
    for (const Selected& selected : m_selection)
        if (const std::unique_ptr<Poppler::Page> page = m_document->page(selected.page))
            texts << page->text(selected.points);
    return texts.join(QLatin1Char('\n'));
}

void PdfView::print() {
    if (!isEmpty())
        PrintPdfThroughDialog(m_pdf, this);
}

void PdfView::printAction() {
    print();
}

// Takes the smallest step above the current zoom, for example 0.8 goes to 100%; at 5.0 no step is
// larger and nothing changes.
void PdfView::zoomIn() {
    for (const int percent : kZoomSteps)
        if (percent / 100.0 > m_zoom + 1e-6)
            return changeZoom(ZoomMode::Custom, percent / 100.0);
}

// Takes the largest step below the current zoom, for example 0.8 goes to 75%; at 0.10 nothing
// changes.
void PdfView::zoomOut() {
    for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
        if (*it / 100.0 < m_zoom - 1e-6)
            return changeZoom(ZoomMode::Custom, *it / 100.0);
}

// The current view is written back into its slot first, so scrolling done since that entry was
// made is kept when coming back.
void PdfView::previousView() {
    if (isEmpty() || m_historyIndex == 0)
        return;
    m_history[m_historyIndex] = currentView();
    applyView(m_history[--m_historyIndex]);
}

void PdfView::nextView() {
    if (isEmpty() || m_historyIndex + 1 >= m_history.size())
        return;
    m_history[m_historyIndex] = currentView();
    applyView(m_history[++m_historyIndex]);
}

PdfView::ViewState PdfView::currentView() const {
    return {m_currentPage, m_zoomMode, m_zoom};
}

// The history has at least one entry whenever a document is loaded, so indexing it here is only
// reached after loadFromData.
void PdfView::navigate(int page) {
    if (isEmpty())
        return;
    m_history[m_historyIndex] = currentView();
    scrollToPage(page);
    pushView();
}

// Without a document only the mode and clamped zoom are stored; loadFromData applies them on the
// next load.
void PdfView::changeZoom(ZoomMode mode, double zoom) {
    if (isEmpty()) {
        m_zoomMode = mode;
        m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
        updateActions();
        return;
    }
    m_history[m_historyIndex] = currentView();
    applyZoom(mode, zoom);
    pushView();
}

// Moving after going back drops the forward entries, for example [A, B, C] at index 1 followed by
// a move to D gives [A, B, D] at index 2. A move that changes nothing adds no entry.
void PdfView::pushView() {
    const ViewState now = currentView();
    const ViewState& last = m_history[m_historyIndex];
    if (last.page != now.page || last.mode != now.mode || !sameZoom(last.zoom, now.zoom)) {
        m_history.resize(m_historyIndex + 1);
        m_history.push_back(now);
        ++m_historyIndex;
    }
    updateActions();
}

void PdfView::applyView(const ViewState& state) {
    applyZoom(state.mode, state.zoom);
    scrollToPage(state.page);
    updateActions();
}

// Sets the zoom and keeps the part of the current page that was at the top of the view there.
void PdfView::applyZoom(ZoomMode mode, double zoom) {
    const int page = m_currentPage;
    double within = 0;
    if (page < pageCount()) {
        const QRect before = m_layout.pageRect(page);
        within = double(verticalScrollBar()->value() - before.top()) / std::max(1, before.height());
    }
    m_zoomMode = mode;
    // A fit mode's zoom is computed from the current page and viewport size before relayout
    // changes the scale.
    m_zoom = std::clamp(mode == ZoomMode::Custom ? zoom : fittedZoom(mode), kMinZoom, kMaxZoom);
    relayout();
    if (page < pageCount()) {
        const QRect after = m_layout.pageRect(page);
        // The flag stops scrollContentsBy from picking a new current page during this programmatic
        // scroll.
        m_scrollingToPage = true;
        verticalScrollBar()->setValue(after.top() + int(std::lround(within * after.height())));
        m_scrollingToPage = false;
    }
    emit zoomChanged(m_zoom);
    updateActions();
    viewport()->update();
}

// Pixels per point: a point is 1/72 inch, so at 96 dpi and zoom 1.0 the scale is 96 / 72 = 1.333.
double PdfView::screenScale(double zoom) const {
    return zoom * logicalDpiX() / 72.0;
}

// Layout scales are pixels per point, so dividing by screenScale(1.0) turns them into zoom
// factors.
double PdfView::fittedZoom(ZoomMode mode) const {
    switch (mode) {
    case ZoomMode::PageWidth:
        return m_layout.fitWidthScale(viewport()->width()) / screenScale(1.0);
    case ZoomMode::PageLevel:
        return m_layout.fitPageScale(m_currentPage, viewport()->size()) / screenScale(1.0);
    case ZoomMode::ActualSize:
        return 1.0;
    case ZoomMode::Custom:
        break;
    }
    return m_zoom;
}

// Cached renders are at the old scale, so they are dropped whenever the layout is rescaled.
void PdfView::relayout() {
    m_layout.setScale(screenScale(m_zoom));
    m_rendered.clear();
    m_renderOrder.clear();
    updateScrollBars();
}

// The ranges are the canvas size minus the viewport size, 0 when the canvas fits, so the scroll
// value is the canvas coordinate of the view's top left.
void PdfView::updateScrollBars() {
    const QSize canvas = isEmpty() ? QSize() : m_layout.canvasSize();
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, canvas.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, canvas.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(20);
}

// Out-of-range pages are clamped, so nextPage on the last page stays there. The scroll leaves the
// gap above the page in view, giving 0 for the first page, whose top is kGap.
void PdfView::scrollToPage(int page) {
    if (isEmpty())
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    m_scrollingToPage = true;
    verticalScrollBar()->setValue(m_layout.pageRect(page).top() - PdfViewLayout::kGap);
    m_scrollingToPage = false;
    // The page is set here because the flag kept scrollContentsBy from doing it.
    setCurrentPage(page);
}

void PdfView::setCurrentPage(int page) {
    // A negative page is mostVisiblePage's -1 for a view that shows no page; the current page then
    // stays.
    if (page < 0 || page == m_currentPage)
        return;
    m_currentPage = page;
    updateActions();
    emit currentPageChanged(page);
}

// All actions follow whether a document is loaded, and the lines below then correct the tools,
// navigation, history and checked zoom states.
void PdfView::updateActions() {
    const bool loaded = !isEmpty();
    for (QAction* each : m_actions)
        each->setEnabled(loaded);
    action(PdfViewAction::SelectTool)->setEnabled(true);
    action(PdfViewAction::HandTool)->setEnabled(true);
    action(PdfViewAction::SelectTool)->setChecked(m_tool == Tool::Select);
    action(PdfViewAction::HandTool)->setChecked(m_tool == Tool::Hand);
    action(PdfViewAction::FirstPage)->setEnabled(loaded && m_currentPage > 0);
    action(PdfViewAction::PreviousPage)->setEnabled(loaded && m_currentPage > 0);
    action(PdfViewAction::NextPage)->setEnabled(loaded && m_currentPage + 1 < pageCount());
    action(PdfViewAction::LastPage)->setEnabled(loaded && m_currentPage + 1 < pageCount());
    action(PdfViewAction::PreviousView)->setEnabled(loaded && m_historyIndex > 0);
    action(PdfViewAction::NextView)->setEnabled(loaded && m_historyIndex + 1 < m_history.size());
    action(PdfViewAction::ActualSize)->setChecked(m_zoomMode == ZoomMode::ActualSize);
    action(PdfViewAction::ZoomToPageLevel)->setChecked(m_zoomMode == ZoomMode::PageLevel);
    action(PdfViewAction::FitWidth)->setChecked(m_zoomMode == ZoomMode::PageWidth);
    // A step is checked only in Custom mode and only when the zoom equals it within the tolerance.
    for (size_t i = 0; i < kZoomSteps.size(); ++i)
        m_actions[size_t(PdfViewAction::Zoom10) + i]->setChecked(m_zoomMode == ZoomMode::Custom &&
                                                                 sameZoom(m_zoom, kZoomSteps[i] / 100.0));
}

// When the canvas is narrower than the viewport the x offset goes negative to centre it: viewport
// 1000 and canvas 800 give spare 200 and an offset of -100, so canvas x 0 is painted at 100.
QPoint PdfView::canvasOffset() const {
    const int spare = std::max(0, viewport()->width() - m_layout.canvasSize().width());
    return {horizontalScrollBar()->value() - spare / 2, verticalScrollBar()->value()};
}

QRect PdfView::visibleCanvas() const {
    return {canvasOffset(), viewport()->size()};
}

// The rendered page, or when a whole render would be too large, the part of it that is shown;
// origin receives where the image's top left stands on the canvas.
QImage PdfView::pageImage(int page, const QRect& shownPart, QPoint& origin) {
    const QRect rect = m_layout.pageRect(page);
    const double dpi = m_layout.scale() * 72.0;
    const auto rotation = popplerRotation(m_layout.rotation());
    const std::unique_ptr<Poppler::Page> source = m_document->page(page);
    if (!source)
        return {};
    // Assumes four bytes a pixel: a page of 5000 by 4000 pixels needs 80 MB, over the 64 MB limit,
    // so only its shown part is rendered, on every paint and without caching.
    if (qint64(rect.width()) * rect.height() * 4 > kWholePageBytes) {
        origin = shownPart.topLeft();
        // Moves the shown part from canvas coordinates into the page's own pixel coordinates for
        // poppler's x, y, width and height.
        const QRect part = shownPart.translated(-rect.topLeft());
        return source->renderToImage(dpi, dpi, part.x(), part.y(), part.width(), part.height(), rotation);
    }
    origin = rect.topLeft();
    // A cached page moves to the end of m_renderOrder, which runs from least to most recently
    // used.
    if (const auto cached = m_rendered.constFind(page); cached != m_rendered.constEnd()) {
        m_renderOrder.removeOne(page);
        m_renderOrder.append(page);
        return *cached;
    }
    const QImage image = source->renderToImage(dpi, dpi, -1, -1, -1, -1, rotation);
    m_rendered.insert(page, image);
    m_renderOrder.append(page);
    // The total is recounted over all cached images, and the oldest are evicted first.
    qint64 total = 0;
    for (const QImage& each : std::as_const(m_rendered))
        total += each.sizeInBytes();
    while (total > kCacheBytes && m_renderOrder.size() > 1) {
        total -= m_rendered.take(m_renderOrder.takeFirst()).sizeInBytes();
    }
    return image;
}

// Each visible page is filled white before its image is drawn, so a page whose render is empty
// still shows as a white sheet. The selection is painted last, over the pages.
void PdfView::paintEvent(QPaintEvent*) {
    if (isEmpty())
        return;
    QPainter painter(viewport());
    const QRect visible = visibleCanvas();
    const QPoint offset = canvasOffset();
    for (int page = 0; page < pageCount(); ++page) {
        const QRect rect = m_layout.pageRect(page);
        if (!rect.intersects(visible))
            continue;
        painter.fillRect(rect.translated(-offset), Qt::white);
        QPoint origin;
        const QImage image = pageImage(page, rect.intersected(visible), origin);
        painter.drawImage(origin - offset, image);
    }
    for (const Selected& selected : m_selection)
        painter.fillRect(m_layout.pageToCanvas(selected.page, selected.points).translated(-offset),
                         kSelectionColour);
}

// Fit modes depend on the viewport size, so a resize recomputes their zoom; other modes only need
// new scroll ranges.
void PdfView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (!isEmpty() && (m_zoomMode == ZoomMode::PageWidth || m_zoomMode == ZoomMode::PageLevel))
        applyZoom(m_zoomMode, m_zoom);
    else
        updateScrollBars();
}

// The deltas are unused because paintEvent draws from the scroll bar values, so the whole viewport
// is repainted.
void PdfView::scrollContentsBy(int, int) {
    viewport()->update();
    if (!m_scrollingToPage && !isEmpty())
        setCurrentPage(m_layout.mostVisiblePage(visibleCanvas()));
}

// The press point and scroll values are kept for the hand drag, which moves relative to them.
void PdfView::mousePressEvent(QMouseEvent* event) {
    if (isEmpty() || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_pressAt = event->position().toPoint();
    m_pressScroll = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    if (m_tool == Tool::Hand) {
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    const QPoint canvas = m_pressAt + canvasOffset();
    // A press in a gap gives -1, so the following moves select nothing; the old selection is
    // cleared either way.
    m_selectingPage = m_layout.pageAt(canvas);
    if (m_selectingPage >= 0)
        m_selectFrom = m_layout.canvasToPage(m_selectingPage, canvas);
    m_selection.clear();
    viewport()->update();
}

void PdfView::mouseMoveEvent(QMouseEvent* event) {
    if (isEmpty() || !(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint at = event->position().toPoint();
    if (m_tool == Tool::Hand) {
        // Each move scrolls by the total drag distance from the press, and the scroll bars clamp
        // the values to their ranges.
        horizontalScrollBar()->setValue(m_pressScroll.x() - (at.x() - m_pressAt.x()));
        verticalScrollBar()->setValue(m_pressScroll.y() - (at.y() - m_pressAt.y()));
        return;
    }
    if (m_selectingPage < 0)
        return;
    const QRect rect = m_layout.pageRect(m_selectingPage);
    const QPoint canvas = at + canvasOffset();
    // The end point is held to the page, with right() + 1 and bottom() + 1 because QRect's right
    // and bottom are one pixel inside its edge, so a drag past the page stops at its border.
    const QPoint inside(std::clamp(canvas.x(), rect.left(), rect.right() + 1),
                        std::clamp(canvas.y(), rect.top(), rect.bottom() + 1));
    // normalized allows drags up or to the left of the start point.
    const QRectF points = QRectF(m_selectFrom, m_layout.canvasToPage(m_selectingPage, inside)).normalized();
    m_selection = {{m_selectingPage, points}};
    viewport()->update();
}

void PdfView::mouseReleaseEvent(QMouseEvent* event) {
    if (isEmpty() || event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    if (m_tool == Tool::Hand) {
        viewport()->setCursor(Qt::OpenHandCursor);
        return;
    }
    m_selectingPage = -1;
    // A drag that ends with no width or no height, such as one straight across, leaves an empty
    // rectangle, which is dropped.
    if (!m_selection.empty() && m_selection.front().points.isEmpty())
        m_selection.clear();
    viewport()->update();
}
