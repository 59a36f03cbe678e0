#pragma once
// Shows an SQL text with syntax colouring; the caller puts the text into SQLEditor.
#include "core/modal_form.h"
#include "core/sql_highlighter.h"

#include <QPlainTextEdit>
#include <QPushButton>

class TSQLPreviewForm : public TModalForm {
    Q_OBJECT
public:
    explicit TSQLPreviewForm(QWidget* parent = nullptr);

    QPlainTextEdit* SQLEditor = nullptr;
    QPushButton* cxButton1 = nullptr; // closes the form

public slots:
    void cxButton1Click();
    void SeSkinButton1Click();

private:
    void setupUi();
};
