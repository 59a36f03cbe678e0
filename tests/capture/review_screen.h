#pragma once
// Helpers of the review screen tests: the lottery work folder and the screen's components by name.
#include "capture/summary_loterry_u.h"
#include "tests/support/widget_parts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <string>

// Empties the lottery work folder and writes ticket files into it: name -> page labels.
QString FreshWorkFolder(const QList<std::pair<QString, QList<int>>>& files = {});

// The screen created and shown, with its list filled at once (the timer's work).
std::unique_ptr<Tsummary_loterry_f> OpenReview(QWidget* parent = nullptr);

QStringList Entries(const QWidget& screen);
QString Text(const QWidget& screen, const char* name);
// Makes the rows the selection, the first of them current.
void SelectRows(const QWidget& screen, const QList<int>& rows);
void Trigger(const QWidget& screen, const char* action);
