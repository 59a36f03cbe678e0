#pragma once
// The drop-down patient finder: a borderless window under an edit box (or centred on the main form)
// that searches the archive's patients as the operator types and returns the chosen hospital number.
#include "core/latest_input_search.h"
#include "core/modal_form.h"
#include "platform/db/client_dataset.h"
#include "platform/ui/data_grid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>

class TPatientSearchForm : public TModalForm {
    Q_OBJECT
public:
    explicit TPatientSearchForm(QWidget* parent = nullptr);

    // Remembers wParent, places the window under it and shows it modally; OK when the operator
    // accepted, else Cancel. Msg, AType, AButtons and HelpCtx are not used.
    int ShowDialog(QWidget* wParent, const QString& Msg, MsgDlgType AType, MsgDlgButtons AButtons,
                   int HelpCtx);
    // The code of the current row, or the search text when that is empty; empty while the list is closed.
    QString ChosenCode();

    QStackedWidget* Notebook = nullptr;
    QLineEdit* SimpleSearChEdit = nullptr;
    QLabel* CIDLabel = nullptr;
    QLabel* StatusLabel = nullptr; // hidden
    QSpinBox* LimitEdit = nullptr;
    DataGrid* DBGrid = nullptr;
    QPushButton* Office97Button1 = nullptr; // accept
    QPushButton* Office97Button2 = nullptr; // close
    QCheckBox* SoundexCheck = nullptr;      // hidden, unticked and disabled on show
    QTimer* Timer1 = nullptr;               // the idle seconds
    ClientDataSet SimpleSearchQuery{nullptr, QStringLiteral("SimpleSearchQuery")};

    QString SqlText; // the last search statement, without its row limit
    int FCloseSec = 0;
    QWidget* aParent = nullptr;
    int RoundCorners = 20;

public slots:
    void SimpleSearChEditChange();
    void Office97Button1Click();
    void Office97Button2Click();
    void Timer1Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void setupUi();
    void FormCreate();
    void FormShow();
    // True when the key is swallowed.
    bool SimpleSearChEditKeyDown(const QKeyEvent& key);
    void SimpleSearChEditKeyUp(const QKeyEvent& key);
    // Algorithm 1 for the text in the box; runs through m_search.
    void searchTypedText();
    void moveCurrentRow(int step);
    void showCurrentPatientDetails();

    QPoint m_dragOffset;
    LatestInputSearch m_search{[this] { searchTypedText(); }};
};

// Opens the finder under the edit. On OK a code as long as HnLength (trimmed) goes into the edit
// when it is a line edit, caret at its end; then the edit receives a Right-arrow key press.
void FindPatientToEdit(QWidget* edit);

// Opens the finder centred on the main form; the chosen code, trimmed, when the finder closes with OK
// and the code is HnLength characters long, else the empty text.
QString ShowPatientSearch();
