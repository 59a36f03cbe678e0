/*
 * Runs an as-you-type patient search in a frameless, stay-on-top tool window with rounded corners
 * that can be dragged by its body. Typing asks m_search to run searchTypedText, which fills
 * SimpleSearchQuery and selects the first row. Arrow keys in the edit box move the grid row, and
 * key releases either show the current patient's details or close the window. A one-second timer
 * counts idle seconds and cancels after 60; mouse activity, typing and row changes reset the
 * count. Both entry functions accept a code from ChosenCode only when it is HnLength characters
 * long.
 */
#include "core/PatientSearchU.h"

#include "core/form_parts.h"
#include "core/patient_details.h"
#include "core/patient_search_run.h"
#include "core/popup_placement.h"
#include "core/zev_dsdmu.h"
#include "core/zev_menu_u.h"
#include "platform/os/clock.h"
#include "platform/os/keyboard_layout.h"
#include "platform/ui/modal_screens.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Timer1 fires once a second, so 60 ticks without activity close the window.
constexpr int kIdleSecondsToClose = 60;
constexpr quint32 kSkyBlue = 0xF0CAA6;

// These events count as the operator still being active; each one resets FCloseSec in eventFilter.
bool isMouseOver(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::HoverMove:
    case QEvent::Enter:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

TPatientSearchForm::TPatientSearchForm(QWidget* parent)
    : TModalForm(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setupUi();
    // FormCreate runs after setupUi because it uses Notebook.
    FormCreate();
}

void TPatientSearchForm::setupUi() {
    setObjectName(QStringLiteral("PatientSearchForm"));
    setWindowTitle(QStringLiteral("ค้นหาผู้ป่วย "));
    QPalette colours = palette();
    // autoFillBackground paints this window colour; the rounded mask and the outline come later,
    // in resizeEvent and paintEvent.
    colours.setColor(QPalette::Window, ColorFromBgr(kSkyBlue));
    setPalette(colours);
    setAutoFillBackground(true);
    resize(600, 320);

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    auto* searchPage = new QWidget(Notebook);
    searchPage->setObjectName(QStringLiteral("SearchPage"));
    Notebook->addWidget(searchPage);

    SimpleSearChEdit = new QLineEdit(searchPage);
    SimpleSearChEdit->setObjectName(QStringLiteral("SimpleSearChEdit"));
    CIDLabel = NewLabel("CIDLabel", QStringLiteral("---"), searchPage);
    CIDLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StatusLabel = NewLabel("StatusLabel", QString(), searchPage);
    StatusLabel->hide();
    LimitEdit = new QSpinBox(searchPage);
    LimitEdit->setObjectName(QStringLiteral("LimitEdit"));
    // The row limit passed to RunPatientSearch ranges from 1 to 10000 and starts at 20.
    LimitEdit->setRange(1, 10000);
    LimitEdit->setValue(20);
    SoundexCheck = new QCheckBox(QStringLiteral("Soundex search"), searchPage);
    SoundexCheck->setObjectName(QStringLiteral("SoundexCheck"));
    SoundexCheck->hide();

    DBGrid = new DataGrid(searchPage, QStringLiteral("DBGrid"));
    DBGrid->SetColumns(
        {MakeGridColumn(QStringLiteral("DBGridcode"), QStringLiteral("code"), QStringLiteral("CID"), 110),
         MakeGridColumn(QStringLiteral("DBGridptname"), QStringLiteral("ptname"), QStringLiteral("ชื่อผู้ป่วย"),
                        200),
         MakeGridColumn(QStringLiteral("DBGridhn"), QStringLiteral("hn"), QStringLiteral("HN"), 80),
         MakeGridColumn(QStringLiteral("DBGridfathername"), QStringLiteral("fathername"),
                        QStringLiteral("บิดา"), 90),
         MakeGridColumn(QStringLiteral("DBGridmathername"), QStringLiteral("mathername"),
                        QStringLiteral("มารดา"), 90)});
    DBGrid->SetDataSet(&SimpleSearchQuery);

    Office97Button1 = NewButton("Office97Button1", QStringLiteral("ตกลง"), searchPage);
    Office97Button2 = NewButton("Office97Button2", QStringLiteral("ปิด"), searchPage);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(NewLabel("Label1", QStringLiteral("ค้นหา (ชื่อ)"), searchPage));
    searchRow->addWidget(SimpleSearChEdit, 1);
    searchRow->addWidget(CIDLabel, 1);
    searchRow->addWidget(NewLabel("Label2", QStringLiteral("Limit"), searchPage));
    searchRow->addWidget(LimitEdit);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(StatusLabel, 1);
    buttonRow->addWidget(SoundexCheck);
    buttonRow->addStretch();
    buttonRow->addWidget(Office97Button1);
    buttonRow->addWidget(Office97Button2);
    auto* page = new QVBoxLayout(searchPage);
    page->addLayout(searchRow);
    page->addWidget(DBGrid, 1);
    page->addLayout(buttonRow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Notebook);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(SimpleSearChEdit, &QLineEdit::textChanged, this, &TPatientSearchForm::SimpleSearChEditChange);
    connect(Office97Button1, &QPushButton::clicked, this, &TPatientSearchForm::Office97Button1Click);
    connect(Office97Button2, &QPushButton::clicked, this, &TPatientSearchForm::Office97Button2Click);
    connect(Timer1, &QTimer::timeout, this, &TPatientSearchForm::Timer1Timer);
    // Each change of grid row resets the idle count and moves the data set's cursor to the same
    // row, so ChosenCode and showCurrentPatientDetails read the highlighted patient.
    connect(DBGrid->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                FCloseSec = 0;
                if (current.isValid())
                    SimpleSearchQuery.MoveTo(current.row());
            });

    // Mouse tracking delivers plain mouse moves without a button held, so they also reset the idle
    // count.
    setMouseTracking(true);
    installEventFilter(this);
    // Only widgets that exist at this point get the filter.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

void TPatientSearchForm::FormCreate() {
    Notebook->setCurrentIndex(0);
    FCloseSec = 0;
    SetKeyboardLanguage(QStringLiteral("THAI"));
}

// Runs on every show: it returns to the search page, switches the keyboard language, focuses the
// box, and unticks and disables SoundexCheck.
void TPatientSearchForm::FormShow() {
    Notebook->setCurrentIndex(0);
    SetKeyboardLanguage(QStringLiteral("THAI"));
    SimpleSearChEdit->setFocus();
    SoundexCheck->setChecked(false);
    SoundexCheck->setEnabled(false);
}

int TPatientSearchForm::ShowDialog(QWidget* wParent, const QString&, MsgDlgType, MsgDlgButtons, int) {
    aParent = wParent;
    // Without a parent, the window is not moved.
    if (wParent) {
        const QRect parent(wParent->mapToGlobal(QPoint(0, 0)), wParent->size());
        const QScreen* screen = wParent->screen();
        // PlaceUnderParent gets the parent's rectangle in screen coordinates, this window's size,
        // and the screen geometry, or a rectangle of this window's own size when there is no
        // screen.
        move(PlaceUnderParent(parent, size(), screen ? screen->geometry() : QRect(QPoint(0, 0), size())));
    }
    // Any result other than mrOk, the idle timeout's included, comes back as mrCancel.
    return ExecModal(*this) == mrOk ? mrOk : mrCancel;
}

QString TPatientSearchForm::ChosenCode() {
    // Empty while no search has left the data set open.
    if (!SimpleSearchQuery.Active())
        return QString();
    const std::optional<Field> code = SimpleSearchQuery.FindField(QStringLiteral("CODE"));
    const QString text = code ? code->AsString() : QString();
    // Returns the typed text when there is no CODE field or its value is empty.
    return text.isEmpty() ? SimpleSearChEdit->text() : text;
}

void TPatientSearchForm::SimpleSearChEditChange() {
    StatusLabel->clear();
    FCloseSec = 0;
    // The search is not run here; it is requested from m_search, which calls searchTypedText.
    m_search.request();
}

void TPatientSearchForm::searchTypedText() {
    SimpleSearchQuery.Close();
    // Runs the search with the box text and the limit; the returned statement is kept in SqlText,
    // and its rows replace the data set's rows.
    PatientSearchRun run = RunPatientSearch(SimpleSearChEdit->text(), LimitEdit->value());
    SqlText = run.sqlText;
    SimpleSearchQuery.SetData(std::move(run.rows));
    // Selecting row 0 fires currentRowChanged, which moves the data set's cursor there; an empty
    // result leaves no row selected.
    if (SimpleSearchQuery.Active() && !SimpleSearchQuery.IsEmpty())
        DBGrid->View()->setCurrentIndex(DBGrid->Model()->index(0, 0));
}

bool TPatientSearchForm::SimpleSearChEditKeyDown(const QKeyEvent& key) {
    FCloseSec = 0;
    // Cleared on every press; the release that follows may fill it again through
    // showCurrentPatientDetails.
    CIDLabel->clear();
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveCurrentRow(key.key() == Qt::Key_Up ? -1 : 1);
        // Puts the caret at the end of the text without selecting anything.
        SimpleSearChEdit->end(false);
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true; // acted on when the key comes up
    default:
        return false;
    }
}

void TPatientSearchForm::SimpleSearChEditKeyUp(const QKeyEvent& key) {
    // Escape cancels, Enter accepts, and any other released key shows the current patient when the
    // data set has rows.
    if (key.key() == Qt::Key_Escape)
        CloseWith(mrCancel);
    else if (isEnter(key.key()))
        Office97Button1Click();
    else if (SimpleSearchQuery.Active() && !SimpleSearchQuery.IsEmpty())
        showCurrentPatientDetails();
}

void TPatientSearchForm::moveCurrentRow(int step) {
    const int count = DBGrid->Model()->rowCount();
    // An empty grid keeps its position.
    if (count == 0)
        return;
    // The new row is clamped into the grid. With 5 rows and row 4 current, Down gives clamp(5, 0,
    // 4) = 4. With no current row (-1), Down gives 0 and Up gives clamp(-2, 0, 4) = 0.
    const int row = std::clamp(DBGrid->View()->currentIndex().row() + step, 0, count - 1);
    DBGrid->View()->setCurrentIndex(DBGrid->Model()->index(row, 0));
}

void TPatientSearchForm::showCurrentPatientDetails() {
    try {
        // Looks up the current row's hn with today's date. Any std::exception leaves both labels
        // as they are, so CIDLabel stays cleared from the key press.
        const PatientDetails details = ReadPatientDetails(
            SimpleSearchQuery.FieldByName(QStringLiteral("hn")).AsString(), ClockNow().date());
        StatusLabel->setText(details.age);
        CIDLabel->setText(details.cardLabel);
    } catch (const std::exception&) {
    }
}

void TPatientSearchForm::Office97Button1Click() { CloseWith(mrOk); }

void TPatientSearchForm::Office97Button2Click() { CloseWith(mrCancel); }

void TPatientSearchForm::Timer1Timer() {
    // The 60th tick without a reset cancels the window.
    if (++FCloseSec >= kIdleSecondsToClose)
        CloseWith(mrCancel);
}

bool TPatientSearchForm::eventFilter(QObject* watched, QEvent* event) {
    // Mouse activity on the form or on any filtered child resets the idle count, and the event
    // still passes on.
    if (isMouseOver(event->type()))
        FCloseSec = 0;
    // A key press in the search box goes to SimpleSearChEditKeyDown; a true result keeps the box
    // from receiving it.
    if (watched == SimpleSearChEdit && event->type() == QEvent::KeyPress)
        return SimpleSearChEditKeyDown(static_cast<const QKeyEvent&>(*event));
    if (watched == SimpleSearChEdit && event->type() == QEvent::KeyRelease) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Auto-repeat releases are ignored, so a held key acts once, on the real release; releases
        // themselves are never swallowed.
        if (!key.isAutoRepeat())
            SimpleSearChEditKeyUp(key);
    }
    return TModalForm::eventFilter(watched, event);
}

void TPatientSearchForm::showEvent(QShowEvent* event) {
    TModalForm::showEvent(event);
    FormShow();
    // The timer runs only while the window is shown.
    Timer1->start();
}

void TPatientSearchForm::hideEvent(QHideEvent* event) {
    Timer1->stop();
    TModalForm::hideEvent(event);
}

void TPatientSearchForm::resizeEvent(QResizeEvent* event) {
    TModalForm::resizeEvent(event);
    QPainterPath outline;
    // The mask follows every resize: a rounded rectangle with radius RoundCorners, flattened to a
    // polygon, so pixels outside the corners are cut away and clicks there miss the window.
    outline.addRoundedRect(QRectF(0, 0, width() + 1, height()), RoundCorners, RoundCorners);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void TPatientSearchForm::paintEvent(QPaintEvent* event) {
    TModalForm::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1-pixel black pen inside the widget along the rounded edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), RoundCorners, RoundCorners);
}

void TPatientSearchForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    TModalForm::mousePressEvent(event);
}

void TPatientSearchForm::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    TModalForm::mouseMoveEvent(event);
}

void FindPatientToEdit(QWidget* edit) {
    // The finder's parent is the edit's top-level window, while ShowDialog places it under the
    // edit itself.
    TPatientSearchForm finder(edit ? edit->window() : nullptr);
    if (finder.ShowDialog(edit, QStringLiteral("Find"), MsgDlgType::Information, mbOK | mbCancel, 0) != mrOk)
        return;
    const QString code = finder.ChosenCode().trimmed();
    // A trimmed code of any other length is dropped, and only a QLineEdit takes the text.
    if (code.size() == HnLength)
        if (auto* line = qobject_cast<QLineEdit*>(edit)) {
            line->setText(code);
            line->setCursorPosition(int(code.size()));
        }
    // After OK, the edit gets the Right-arrow press whether or not its text was set.
    if (edit) {
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &right);
    }
}

QString ShowPatientSearch() {
    // Parented to zev_menu_f and run through ExecModal directly, so the finder is not placed under
    // an edit; any result but mrOk gives empty text.
    TPatientSearchForm finder(zev_menu_f);
    if (ExecModal(finder) != mrOk)
        return QString();
    const QString code = finder.ChosenCode().trimmed();
    return code.size() == HnLength ? code : QString();
}
