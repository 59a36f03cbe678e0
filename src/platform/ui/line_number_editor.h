#pragma once
// A plain-text editor with the line numbers in a margin on its left.
#include <QPlainTextEdit>

class LineNumberEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LineNumberEditor(QWidget* parent = nullptr);

    int lineNumberAreaWidth() const;
    void paintLineNumbers(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMargin();
    void updateArea(const QRect& rect, int dy);

    QWidget* m_area;
};
