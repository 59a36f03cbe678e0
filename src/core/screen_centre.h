#pragma once
// Window placement helpers shared by the forms.
#include <QWidget>

// Moves the top-level widget to the centre of the available area of its screen.
void CentreOnScreen(QWidget& window);
