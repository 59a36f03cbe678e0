#pragma once
// The end-user designer window: the report's layout on a canvas with its bands and components, a
// property panel, the report code and page setup; preview with the report's current data; save to
// the report's template file. It edits the layout of the report it is given; it edits no data.
#include "platform/report/report_template.h"

#include <QDialog>
#include <optional>

class QAction;
class QPlainTextEdit;
class QScrollArea;
class QToolBar;
class Report;
class ReportDesignCanvas;
class ReportPropertyPanel;

class ReportDesignerWindow : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesignerWindow(Report& report, QWidget* parent = nullptr);

    ReportDesignCanvas* canvas() const { return m_canvas; }
    // Shows the report's layout again after it was replaced outside the window.
    void reloadLayout();

private:
    void setupUi();
    QAction* action(const QString& name, const QString& caption);
    void addComponentActions();
    void selectionChanged();
    void componentAdded();
    void OpenTemplateActionClick();
    void SaveTemplateActionClick();
    void PageSetupActionClick();
    void PreviewActionClick();
    void AddImageActionClick();
    std::optional<QString> chooseFile(const QString& name, const QString& filter, bool save);

    Report& m_report;
    QToolBar* m_toolBar = nullptr;
    ReportDesignCanvas* m_canvas = nullptr;
    QScrollArea* m_canvasScroll = nullptr;
    ReportPropertyPanel* m_properties = nullptr;
    QPlainTextEdit* m_code = nullptr;
    QByteArray m_pendingImage;
};
