/*
 * Shows SQL text in a fixed-width editor without line wrapping and with syntax colouring; the
 * caller fills SQLEditor before showing the form. The window flags give the title bar no close
 * button. The single OK button only closes the form and sets no result code.
 */
#include "core/SQLPreviewU.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QVBoxLayout>

TSQLPreviewForm::TSQLPreviewForm(QWidget* parent)
    : TModalForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setupUi();
}

void TSQLPreviewForm::setupUi() {
    setObjectName(QStringLiteral("SQLPreviewForm"));
    setWindowTitle(QStringLiteral("SQL Preview"));
    resize(640, 480);

    SQLEditor = new QPlainTextEdit(this);
    SQLEditor->setObjectName(QStringLiteral("SQLEditor"));
    SQLEditor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // With wrapping off, each statement line stays on one screen line, so its indentation keeps
    // its shape.
    SQLEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The highlighter takes the editor's document as its parent and is destroyed with it, so no
    // pointer to it is kept.
    new SqlSyntaxHighlighter(SQLEditor->document());

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    cxButton1 = new QPushButton(QStringLiteral("ตกลง"), bottom);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    connect(cxButton1, &QPushButton::clicked, this, &TSQLPreviewForm::cxButton1Click);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->addStretch();
    buttons->addWidget(cxButton1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SQLEditor, 1);
    layout->addWidget(bottom);
}

void TSQLPreviewForm::cxButton1Click() {
    close();
}

void TSQLPreviewForm::SeSkinButton1Click() {
    close();
}
