#pragma once
// A drop-down list that shows a long current text elided in the middle, with the whole text as its
// tool tip, instead of growing to it; the items themselves keep their whole texts.
#include <QComboBox>

class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    // minimumCharacters: the width, in average characters, that the box asks for.
    explicit ElidingComboBox(QWidget* parent = nullptr, int minimumCharacters = 20);

    // The current text as it is shown in the box's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
};
